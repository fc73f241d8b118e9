#include "LogTexts.h"

#include <platform/base.h>

#include <algorithm>
#include <array>

namespace {

// Texts exactly as the program shows them, odd spacing and spelling included.
constexpr std::array kLogTexts{
    LogTextEntry{101, "Inf&o about Download", "Inf&o über Download"},
    LogTextEntry{104, "Start compressing image file.", "Komprimierung starten..."},
    LogTextEntry{105, "Image file successfully compressed.", "Image erfolgreich komprimiert."},
    LogTextEntry{106, "Connecting to target. Please reboot target now!",
                 "Verbinden mit SPS. Bitte booten Sie die Steuerung erneut!"},
    LogTextEntry{109, "Device communication is up.", "Verbindung zur SPS hergestellt."},
    LogTextEntry{110, "Initiate device communication failed.", "Verbindung kann nicht hergestellt werden. "},
    LogTextEntry{111, "Data transfer aborted. Checksum or link error.", "Transfer abgebrochen. Checksummenfehler."},
    LogTextEntry{114, "Unknown/corrupt file (not a *.nbk compatible file)", "Unbekannter Dateityp (keine *.nbk Datei)"},
    LogTextEntry{115, "Disconnecting ...", "Verbindung trennen ..."},
    LogTextEntry{118, "Ready for image download.", "Bereit für Betriebssystemtransfer."},
    LogTextEntry{119, "Internal Error (No more memory ...).\nBailing out.", "Interner Fehler (Kein Speicher ...)."},
    LogTextEntry{120, "Open image file and start reading", "Betriebssystemdatei öffnen und einlesen."},
    LogTextEntry{121, "Image file successfully read.", "Betriebssystemdatei erfolgreich eingelesen."},
    LogTextEntry{122, "Open the image file or reading fails", "Fehler beim Lesen der Betriebssystemdatei."},
    LogTextEntry{124, "Image compressing fails.", "Image compressing fails."},
    LogTextEntry{125, "Starting download to MMC.", "Betriebssystemtransfer auf MMC starten."},
    LogTextEntry{126, "Image file successfully transfered to MMC.", "Betriebssystem erfolgreich auf MMC übertragen."},
    LogTextEntry{127, "Download to MMC failed.", "Betriebssystemtransfer auf MMC abgebrochen."},
    LogTextEntry{128, "Download aborted.", "Transfer abgebrochen."},
    LogTextEntry{129, "Downloading now ....", "Transfer läuft ...."},
    LogTextEntry{130, "Download successfully done.", "Transfer erfolgreich abgeschlossen."},
    LogTextEntry{131, "Flash erasing and programming. Please be patient.", "Flash löschen und programmieren. Bitte warten...."},
    LogTextEntry{133, "Closing application deferred. Please be patient.", "Anwendung wird geschlossen. Bitte warten..."},
    LogTextEntry{134, "Connecting to server failed.", "Keine Verbindung zur Steuerung."},
    LogTextEntry{135, "Server error.", "Steuerung meldet Fehler."},
    LogTextEntry{136, "Hardwarecheck is running..", "Hardwareversion wird überprüft..."},
    LogTextEntry{138, "Can't establish connection.", "Die Verbindung konnte nicht hergestellt werden."},
    LogTextEntry{139, "Hardwarecheck successful...", "Hardwareprüfung erfolgreich..."},
    LogTextEntry{140, "Wrong device!!!", "Falsches Zielsystem!!!"},
    LogTextEntry{141, "Attention! OS can not be used with this device!", "Achtung! BTS passt nicht zur Hardwareversion!"},
    LogTextEntry{143, "OS can used with the device!", "Betriebssystem kann auf Gerät geladen werden!!"},
    LogTextEntry{147, "Active connection found!", "Aktive Verbindung gefunden!"},
    LogTextEntry{148, "Please logout!", "Bitte ausloggen!"},
};

}  // namespace

std::span<const LogTextEntry> LogTextTable() { return kLogTexts; }

const char* LogText(UINT id, WORD primaryLanguage)
{
    auto entry = std::lower_bound(kLogTexts.begin(), kLogTexts.end(), id,
                                  [](const LogTextEntry& e, UINT wanted) { return e.id < wanted; });
    if (entry == kLogTexts.end() || entry->id != id)
        return nullptr;
    return primaryLanguage == LANG_GERMAN ? entry->german : entry->english;
}
