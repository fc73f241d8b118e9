// The CAN words as the host's table holds them, any text included, and the glide-NET participant
// rows driven by a user: a word a page writes must read back as the same bits, and the rows keep
// the promises of participant_rows.h whatever word they start from.
//
// Input: the routing, glide-NET and participant entries' texts, the values a user types, then
// the participant rows the user chooses in.
#include <targetpages/canlink/can_words.h>
#include <targetpages/canlink/participant_rows.h>

#include "value_table.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace {

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

enum Entry : DWORD { Routing, GlideNet, Participants };

void RoutingWordReadsBack(ValueTable& table, bool routing, LONG typed)
{
    Require(WriteParameterText(&table.record, Routing, EncodeRoutingWord(routing, typed)));
    const RoutingWord read = DecodeRoutingWord(ParameterNumber(&table.record, Routing));
    const auto bits = static_cast<DWORD>(typed);
    Require(read.routing == (routing || (bits & 0x8000u) != 0));
    Require(read.nodeId == (bits & 0xFFu));
}

void GlideNetWordReadsBack(ValueTable& table, bool on, bool remoteRun, bool sendIo, LONG typed)
{
    Require(WriteParameterText(&table.record, GlideNet, EncodeGlideNetWord(on, remoteRun, sendIo, typed)));
    const GlideNetWord read = DecodeGlideNetWord(ParameterNumber(&table.record, GlideNet));
    const auto bits = static_cast<DWORD>(typed);
    Require(read.on == (on || (bits & GlideNetOnBit) != 0));
    Require(read.remoteRun == (remoteRun || (bits & RemoteRunBit) != 0));
    Require(read.sendIo == (sendIo || (bits & SendIoBit) != 0));
    Require(read.id == (bits & 0xFFu));
}

const std::string& Shown(const ParticipantRow& row)
{
    static const std::string nothing;
    return row.selection >= 0 ? row.choices[static_cast<std::size_t>(row.selection)] : nothing;
}

void RowsKeepTheirPromises(const ParticipantRowsModel& model)
{
    const std::set<std::string> ids = { "0", "2", "3", "4", "5", "6", "7", "8" };
    std::set<std::string> shownIds;
    bool emptyAbove = false;
    for (std::size_t k = 0; k < ParticipantRows; ++k) {
        const ParticipantRow& row = model.Rows()[k];
        Require(!row.choices.empty() && row.choices.front() == "0");
        for (const std::string& choice : row.choices)
            Require(ids.count(choice) == 1);
        Require(row.selection >= -1 && row.selection < static_cast<int>(row.choices.size()));
        // Rows fill from the top: the first empty row is open, those below it are closed and empty.
        Require(row.enabled == !emptyAbove);
        if (!row.enabled)
            Require(Shown(row) == "0");
        // Each ID in one row only.
        if (!Shown(row).empty() && Shown(row) != "0")
            Require(shownIds.insert(Shown(row)).second);
        emptyAbove = emptyAbove || model.Fields()[k] == 0;
    }
}

void ParticipantWordReadsBack(ValueTable& table, const ParticipantFields& fields)
{
    Require(WriteParameterText(&table.record, Participants, EncodeParticipantWord(fields)));
    Require(DecodeParticipantWord(ParameterNumber(&table.record, Participants)) == fields);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::vector<std::string> texts;
    for (int entry = 0; entry < 3; ++entry)
        texts.push_back(input.ConsumeRandomLengthString(TargetValueBufferBytes - 1));
    ValueTable table(texts);

    // The stored words as the pages read them, written back unchanged.
    const RoutingWord routing = DecodeRoutingWord(ParameterNumber(&table.record, Routing));
    const GlideNetWord glideNet = DecodeGlideNetWord(ParameterNumber(&table.record, GlideNet));
    const ParticipantFields stored = DecodeParticipantWord(ParameterNumber(&table.record, Participants));
    for (WORD field : stored)
        Require(field <= 15);
    RoutingWordReadsBack(table, routing.routing, routing.nodeId);
    GlideNetWordReadsBack(table, glideNet.on, glideNet.remoteRun, glideNet.sendIo, glideNet.id);

    // What a user types into the node id and ID fields, read as a signed number by the pages.
    RoutingWordReadsBack(table, input.ConsumeBool(), input.ConsumeIntegral<LONG>());
    GlideNetWordReadsBack(
        table, input.ConsumeBool(), input.ConsumeBool(), input.ConsumeBool(), input.ConsumeIntegral<LONG>());

    ParticipantRowsModel model(stored);
    RowsKeepTheirPromises(model);
    while (input.remaining_bytes() > 0) {
        const int row = input.ConsumeIntegralInRange(0, ParticipantRows - 1);
        const ParticipantRow& shown = model.Rows()[static_cast<std::size_t>(row)];
        if (!shown.enabled)
            continue; // a closed row takes no choice
        const std::string choice
            = shown.choices[input.ConsumeIntegralInRange<std::size_t>(0, shown.choices.size() - 1)];
        const ParticipantFields before = model.Fields();
        const bool changed = model.Choose(row, choice);
        Require(changed == (model.Fields() != before));
        if (changed) {
            Require(model.Fields()[static_cast<std::size_t>(row)] == std::stoi(choice));
            if (choice == "0")
                Require(std::all_of(
                    model.Fields().begin() + row, model.Fields().end(), [](WORD f) { return f == 0; }));
        }
        RowsKeepTheirPromises(model);
    }
    ParticipantWordReadsBack(table, model.Fields());
    return 0;
}
