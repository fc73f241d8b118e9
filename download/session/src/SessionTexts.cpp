/*
 * Holds the session's status texts in English, German and French in one table and picks a text by
 * id and language. SessionText searches the table's rows in order, and DeviceInfoBoxText joins the
 * device and OS-version labels with their values into the text of the information box.
 */
#include "SessionTexts.h"

#include <platform/base.h>

namespace {

// One row per id, with a text for each language.
struct SessionString {
    UINT id;
    const char* english;
    const char* german;
    const char* french;
};

// The program holds only the English text of 121; it is shown in every language.
const SessionString kStrings[] = {
    { IDS_SESSION_LOGIN_FAILED, "Login failed!", "Login failed!", "Login failed!" },
    { IDS_SESSION_LOGIN, "Login!", "Einloggen!", "Login!" },
    { IDS_SESSION_STOP_DEVICE, "Stop Device!", "Gerät anhalten!", "Arrêt appareil!" },
    { IDS_SESSION_RESET_ORIGIN, "Reset Origin!", "Reset Ursprung!", "Reset origine!" },
    { IDS_SESSION_RS232_ONLY, "Update only via RS232!",
        "Aktualisierung nur über eine RS232-Verbindung möglich!",
        "Remise á jour possible uniquement par la liaison RS232!" },
    { IDS_SESSION_LOAD_INFOS, "Load device infos!", "Geräte-Infos laden!",
        "Chargement des informations de l'appareil en cours!" },
    { IDS_SESSION_DEVICE, "Device:\r\n    ", "Gerät:\r\n    ", "Type d'appareil:\r\n" },
    { IDS_SESSION_CURRENT_OS, "Current OS-Version:\r\n    ", "BTS-Version:\r\n    ",
        "Version OS chargée:\r\n" },
    { IDS_SESSION_WRONG_DEVICE, "Wrong device type, logging out!",
        "Falscher Geräte-Typ, die Verbindung wird getrennt!", "Type d'appareil non conforme, logging Out!" },
    { IDS_SESSION_CARD_DOWNLOAD, "Download Operating System to MMC!", "Download Betriebssystem auf MMC!",
        "Transfert du système d'exploitation ver la MC en cours!" },
    { IDS_SESSION_FILE_TRANSFER_FAILED, "Filetransfer failed!", "Die Datei konnte nicht übertragen werden!",
        "Le transfert du fichier a échoué!" },
    { IDS_SESSION_CARD_DONE, "Successful download to MMC!", "Download auf MMC beendet!",
        "Transfert vers la MC effectué avec succés!" },
    { IDS_SESSION_CARD_FAILED, "Download to MMC failed!", "Download auf MMC abgebrochen!",
        "Le transfert ver la MC a échoué!" },
};

} // namespace

std::string SessionText(UINT id, WORD language)
{
    // The first row with a matching id decides the text.
    for (const SessionString& s : kStrings) {
        if (s.id != id)
            continue;
        if (language == LANG_GERMAN)
            return s.german;
        if (language == LANG_FRENCH)
            return s.french;
        return s.english;
    }
    return {};
}

std::string DeviceInfoBoxText(const std::string& deviceName, const std::string& osVersion, WORD language)
{
    // In English, a device "X" with version "1.0" gives "Device:\r\n    X\r\n\r\nCurrent
    // OS-Version:\r\n    1.0". The French labels end in a line break without an indent, so there
    // the values start at the beginning of their lines.
    return SessionText(IDS_SESSION_DEVICE, language) + deviceName + "\r\n\r\n"
        + SessionText(IDS_SESSION_CURRENT_OS, language) + osVersion;
}
