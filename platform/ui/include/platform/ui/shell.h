// Shell helpers the programs and pages call: icons from a module file and path compaction.
#pragma once

#include <platform/ui/types.h>

// Icons of a module file (a registered program or plug-in, found by its path) in ascending id
// order. index -1 with no output arrays returns the number of icons. Fills up to `count` large
// (32 x 32) and small (16 x 16) icons from `index` on; returns the number of icons extracted.
UINT ExtractIconExA(LPCSTR file, int index, HICON* large, HICON* small, UINT count);

// Shortens the path in place so that it fits `width` pixels in the font selected into `dc`,
// replacing middle folders with "..." and keeping the file name (a file name that does not fit
// alone is cut with "..."). The buffer must hold 260 characters. TRUE when it fits or was made to.
BOOL PathCompactPathA(HDC dc, LPSTR path, UINT width);
