/*
 * Keeps the transfer's status and message texts in one table of rows, each holding an id and its
 * English, German and French wording, and looks one up by id and primary language. The lookup
 * scans the eleven rows in order and takes the first with the id. A language other than German or
 * French falls back to English.
 */
#include "OsTransferTexts.h"

#include <platform/base.h>

#include <array>

namespace {

// One id's text in each language the transfer supports; the pointers refer to string literals, so
// a row owns no storage.
struct TextRow {
    unsigned id;
    const char* english;
    const char* german;
    const char* french;
};

// The array size must match the row count; the ids come from TransferString, and each appears
// exactly once.
constexpr std::array<TextRow, 11> kTexts{ {
    { TransferString::PortNotInitialized, "COM-Port not initialized", "COM-Port nicht initialisiert",
        "Interface COM non initialisé" },
    { TransferString::PortInitialized, "COM-Port initialized", "COM-Port initialisiert",
        "Interface COM initialisé" },
    { TransferString::PortInitFailed, "Could not initialize COM-Port!",
        "Die Schnittstelle kann nicht initialisiert werden!", "L'interface n'a pu être initialisée!" },
    { TransferString::Timeout, "TimeOut, transfer will be stopped.",
        "TimeOut, die Übertragung wird abgebrochen.",
        "Chien de garde déclenché, la transmission va être interrompue!" },
    { TransferString::WrongAcknowledge, "Wrong Acknowledge!", "Falsches Acknowledge!",
        "Accusé de reception non valable!" },
    { TransferString::Running, "OS transfer in progress!", "Übertrage Betriebssystem!",
        "Transfert du système d'exploitation en cours!" },
    { TransferString::ProgrammingFlash, "Programming FLASH!", "Programmiere Flash!",
        "Programmation de la mémoire flash en cours!" },
    { TransferString::FlashTimeoutNotSet, "Could not set FLASH-timeout!",
        "TimeOuts zum Flashen konnte nicht gesetzt werden!",
        "Le chien de garde pour la programmation de la mémoire flash ne se laisse pas initialiser!" },
    { TransferString::FlashTimeout, "TimeOut, Flashing failed!.\nCOM-Port will be disconnected!",
        "TimeOut, Flashen fehlgeschlagen!.\nDie Schnittstelle wird abgekoppelt!",
        "Chien de garde déclenché, erreur lors de la programmation de la mémoire flash, \nla transmission va "
        "être "
        "interrompue!" },
    { TransferString::FlashFailed, "Flashing failed!.\nCOM-Port will be disconnected!",
        "Flashen fehlgeschlagen!.\nDie Schnittstelle wird abgekoppelt!",
        "Erreur lors de la programmation de la mémoire flash, \nla transmission va être interrompue!" },
    { TransferString::Transferred, "OS successful transfered!", "Betriebssystem erfolgreich übertragen!",
        "Le système d'exploitation a été transmis avec succès!" },
} };

} // namespace

// E.g. id 119 with LANG_GERMAN returns the German success text; id 0, given for results without a
// text, matches no row and returns an empty string.
std::string OsTransferText(unsigned id, WORD primaryLanguage)
{
    for (const TextRow& row : kTexts) {
        if (row.id != id)
            continue;
        if (primaryLanguage == LANG_GERMAN)
            return row.german;
        if (primaryLanguage == LANG_FRENCH)
            return row.french;
        return row.english;
    }
    return {};
}
