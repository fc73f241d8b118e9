// The string table of the Download program in English, German and French. Texts are kept
// exactly as the program has always shown them, typos included: users and manuals quote them.
#include "DownloadStrings.h"

#include "DownloadResourceIds.h"

namespace {

const DownloadStringEntry kStrings[] = {
    { IDS_ABOUTBOX, "&About Download...", "Inf&o über Download...", "&Informations" },
    { IDS_PORT_NOT_INITIALIZED, "COM-Port not initialized", "COM-Port nicht initialisiert",
        "Interface COM non initialisé" },
    { IDS_NO_FILE_SELECTED, "No File selected", "Keine Datei ausgewählt", "Pas de fichier sélectionné" },
    { IDS_CONNECTED, "Connected", "Angekoppelt", "Couplé" },
    { IDS_NOT_CONNECTED, "Not connected", "Abgekoppelt", "Découplé" },
    { IDS_PORT_INITIALIZED, "COM-Port initialized", "COM-Port initialisiert", "Interface COM initialisé" },
    { IDS_SELECT_FILE, "Select file for transfer", "Zu übertragende Datei auswählen ",
        "Choisir le fichier á transférer" },
    { IDS_CANNOT_OPEN_FILE, "Unable to open file!", "Datei konnte nicht geöffnet werden!",
        "Impossible d'ouvrir le fichier!" },
    { IDS_EMPTY_FILE, "Empty file!", "Die angewählte Datei ist leer!", "Die angewählte Datei ist leer!" },
    { IDS_NO_MEMORY, "No memory to allocate file!", "Nicht genug Speicher für die angewählte Datei!",
        "Mémoire disponible insuffisante!" },
    { IDS_CANNOT_INIT_PORT, "Could not initialize COM-Port!",
        "Die Schnittstelle kann nicht initialisiert werden!", "L'interface n'a pu être initialisée!" },
    { IDS_TIMEOUT, "TimeOut, transfer will be stopped.", "TimeOut, die Übertragung wird abgebrochen.",
        "Chien de garde déclenché, la transmission va être interrompue!" },
    { IDS_WRONG_ACKNOWLEDGE, "Wrong Acknowledge!", "Falsches Acknowledge!",
        "Accusé de reception non valable!" },
    { IDS_TRANSFER_IN_PROGRESS, "OS transfer in progress!", "Übertrage Betriebssystem!",
        "Transfert du système d'exploitation en cours!" },
    { IDS_PROGRAMMING_FLASH, "Programming FLASH!", "Programmiere Flash!",
        "Programmation de la mémoire flash en cours!" },
    { IDS_FLASH_TIMEOUT_NOT_SET, "Could not set FLASH-timeout!",
        "TimeOuts zum Flashen konnte nicht gesetzt werden!",
        "Le chien de garde pour la programmation de la mémoire flash ne se laisse pas initialiser!" },
    { IDS_FLASH_TIMEOUT, "TimeOut, Flashing failed!.\nCOM-Port will be disconnected!",
        "TimeOut, Flashen fehlgeschlagen!.\nDie Schnittstelle wird abgekoppelt!",
        "Chien de garde déclenché, erreur lors de la programmation de la mémoire flash, \nla transmission va "
        "être "
        "interrompue!" },
    { IDS_FLASH_FAILED, "Flashing failed!.\nCOM-Port will be disconnected!",
        "Flashen fehlgeschlagen!.\nDie Schnittstelle wird abgekoppelt!",
        "Erreur lors de la programmation de la mémoire flash, \nla transmission va être interrompue!" },
    { IDS_TRANSFER_DONE, "OS successful transfered!", "Betriebssystem erfolgreich übertragen!",
        "Le système d'exploitation a été transmis avec succès!" },
    // Held but never shown by the workflow itself; only the English text exists.
    { IDS_LOGIN_FAILED, "Login failed!", nullptr, nullptr },
    { IDS_LOGIN, "Login!", "Einloggen!", "Login!" },
    { IDS_STOP_DEVICE, "Stop Device!", "Gerät anhalten!", "Arrêt appareil!" },
    { IDS_RESET_ORIGIN, "Reset Origin!", "Reset Ursprung!", "Reset origine!" },
    { IDS_RS232_ONLY, "Update only via RS232!", "Aktualisierung nur über eine RS232-Verbindung möglich!",
        "Remise á jour possible uniquement par la liaison RS232!" },
    { IDS_LOAD_DEVICE_INFO, "Load device infos!", "Geräte-Infos laden!",
        "Chargement des informations de l'appareil en cours!" },
    { IDS_DEVICE, "Device:\r\n    ", "Gerät:\r\n    ", "Type d'appareil:\r\n" },
    { IDS_DEVICE_OS_VERSION, "Current OS-Version:\r\n    ", "BTS-Version:\r\n    ",
        "Version OS chargée:\r\n" },
    { IDS_TARGET_TYPE, "Targettype:\r\n    ", "Zieltyp:\r\n    ", "Type de matériel cible:\r\n" },
    { IDS_FILE_OS_VERSION, "OS-Version in file:\r\n    ", "Fileversion:\r\n    ", "Version de fichier:\r\n" },
    { IDS_PART, "Part: ", "Teil: ", "Partie: " },
    { IDS_PART_OF, " of: ", " von: ", " de: " },
    { IDS_WRONG_DEVICE_TYPE, "Wrong device type, logging out!",
        "Falscher Geräte-Typ, die Verbindung wird getrennt!", "Type d'appareil non conforme, logging Out!" },
    { IDS_NO_FILE_INFO, "This file contains\r\nno information\r\nabout the device!",
        "Die Datei enthält\r\nkeine Informationen\r\n\\über das Gerät!",
        "This file contains\r\nno information\r\nabout the device-type!" },
    { IDS_DOWNLOAD_TO_CARD, "Download Operating System to MMC!", "Download Betriebssystem auf MMC!",
        "Transfert du système d'exploitation ver la MC en cours!" },
    { IDS_DOWNLOAD_OS, "Download Operating System!", "Download Betriebssystem!",
        "Transfert du système d'exploitation en cours!" },
    { IDS_FILE_DOES_NOT_EXIST, "File does not exist!", "Die Datei existiert nicht!",
        "Le fichier n'existe pas!" },
    { IDS_FILE_TRANSFER_FAILED, "Filetransfer failed!", "Die Datei konnte nicht übertragen werden!",
        "Le transfert du fichier a échoué!" },
    { IDS_CARD_DONE, "Successful download to MMC!", "Download auf MMC beendet!",
        "Transfert vers la MC effectué avec succés!" },
    { IDS_CARD_FAILED, "Download to MMC failed!", "Download auf MMC abgebrochen!",
        "Le transfert ver la MC a échoué!" },
    { IDS_GENERATE_CARD_FILE, "Generate MMC-File!", "Datei für MMC wird erzeugt!", "Generate MMC-File!" },
};

} // namespace

std::span<const DownloadStringEntry> DownloadStringTable()
{
    return kStrings;
}

const char* DownloadString(UINT id, LANGID language)
{
    for (const DownloadStringEntry& entry : kStrings) {
        if (entry.id != id)
            continue;
        if (language == kLanguageGerman)
            return entry.german;
        if (language == kLanguageFrench)
            return entry.french;
        return language == kLanguageEnglish ? entry.english : nullptr;
    }
    return nullptr;
}
