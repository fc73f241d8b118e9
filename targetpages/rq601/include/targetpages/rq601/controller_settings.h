// The controller settings every RQ601 page edits, as rules without windows: the texts its lists
// offer, the ranges a user may leave the page with and the messages that refuse the others, the
// old-project message and the programs its buttons start.
#pragma once

#include <targetpages/page_language.h>

#include <platform/types.h>

#include <array>
#include <optional>

inline constexpr std::array<const char*, 5> SerialBaudRates{ "4800", "9600", "19200", "38400", "57600" };
inline constexpr std::array<const char*, 3> StartBehaviours{ "HALT", "WARMSTART", "COLDSTART" };
inline constexpr std::array<const char*, 6> CanBaudRates{ "50KBaud", "100KBaud", "125KBaud", "250KBaud",
    "500KBaud", "1000KBaud" };
// What the routing shows when the project holds no routing settings.
inline constexpr const char* DefaultCanBaudRate = "125KBaud";
inline constexpr const char* DefaultNodeId = "127";

inline constexpr LONG MinimumCycleTime = 20;
inline constexpr LONG MaximumCycleTime = 1000;
inline constexpr LONG MinimumNodeId = 1;
inline constexpr LONG MaximumNodeId = 127;

inline constexpr const char* SettingsCaption = "CORVANE";
inline constexpr PageText CycleTimeMessage{
    "Die Zykluszeit muss im Bereich von 20...1000 Millisekunden liegen!",
    "Valeurs admises pour le temps de cycle en millisecondes: 20 à 1000!",
    "Permissible values for the cycle time in milliseconds are 20...1000!"
};
// No French text: French users read the English one.
inline constexpr PageText NodeIdMessage{ "Die Knotennummer muss im Bereich von 1...127 liegen!", nullptr,
    "Permissible values for the node-ID are 1...127!" };
inline constexpr PageText InterruptConflictMessage{ "Einige Interrupt-Quellen sind mehrfach belegt!", nullptr,
    "Some sources of interrupt are several times occupied!" };

// The old project's message is a string of the plug-in (19 in the Lumen plug-ins, 1 in the
// plug-ins without a panel), read into 259 characters, shown with the caption "Corvane".
inline constexpr UINT OldProjectStringId = 19;
inline constexpr UINT PanelLessOldProjectStringId = 1;
inline constexpr int OldProjectStringChars = 259;
inline constexpr const char* OldProjectCaption = "Corvane";

inline constexpr const char* GlyphEditProgram = "GlyphEdit";
inline constexpr PageText ProgramLanguageWords{ "GERMAN", "FRENCH", "ENGLISH" };

// Which field refuses leaving the page, checked in this order; nothing when both are good.
enum class SettingsField { CycleTime, NodeId };
std::optional<SettingsField> FirstBadSetting(LONG cycleTime, LONG nodeId);
const PageText& RefusalMessage(SettingsField field);
