/*
 * Maps a download state change to the log message ids it produces; any other pair of states gives
 * an empty list.
 */
#include "CardUploadLog.h"

std::vector<UINT> CardTransitionMessages(DownloadState from, DownloadState to)
{
    if (from == DS_READY && to == DS_CARD_RUNNING)
        return { 125 };
    if (from == DS_CARD_RUNNING && to == DS_CARD_DONE)
        return { 126 };
    if (from == DS_CARD_RUNNING && to == DS_READY)
        return { 127 };
    if (from == DS_CARD_DONE && to == DS_READY)
        return { 118 };
    return {};
}
