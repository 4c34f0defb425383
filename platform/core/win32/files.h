// Opening and reading files. Paths may be Windows-style; they are mapped as platform::MapPath does
// (platform/core/files.h).
#pragma once

#include "platform/core/win32/types.h"

#define OF_READ 0x00000000
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_EXIST 0x00004000
#define OFS_MAXPATHNAME 128
#define HFILE_ERROR (static_cast<HFILE>(-1))

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;  // an ERROR_ code when the open failed
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];  // the mapped path, cut to fit
};

// OF_READ opens for reading (sharing flags are accepted and mean nothing here); OF_EXIST only tells
// whether the file can be opened (the answer is not an open handle). Other styles and folders are
// refused. HFILE_ERROR on failure.
HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);
// Bytes read, or HFILE_ERROR as UINT for a handle that OpenFile or _lopen did not give. Small reads are
// served from a buffer of the file filled by one large read.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
// 0, or HFILE_ERROR for a handle that OpenFile or _lopen did not give.
HFILE _lclose(HFILE file);

// Opens a file for reading as OpenFile does (`mode`: OF_READ with sharing flags); writing is refused.
// HFILE_ERROR on failure.
HFILE _lopen(LPCSTR path, int mode);
// As _lread, for counts up to LONG's range; HFILE_ERROR for a negative count.
LONG _hread(HFILE file, LPVOID buffer, LONG count);
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// Moves the file position `offset` bytes from the start, the current position or the end; answers the
// new position, HFILE_ERROR for a bad handle or origin or a position before the start or past LONG. The end
// is where the file ended when it was opened; a seek makes no system call.
LONG _llseek(HFILE file, LONG offset, int origin);
