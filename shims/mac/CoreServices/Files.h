// Stand-in for the small part of the Carbon File Manager and Folder Manager that the
// framework's Mac bodies call: file references, the user's special folders and moving an
// item into a folder. Written from what those callers expect; bodies use POSIX. An FSRef
// here holds the item's resolved POSIX path (UTF-8); the item must exist when it is made.
// The special folders follow the XDG variables of the environment, so tests can move them.
#pragma once
#include <CoreFoundation/CFMore.h>
#include <CoreFoundation/CoreFoundation.h>
#include <MacTypes.h>
#include <cstdint>

extern "C" {

enum {
  dirFulErr = -33,
  ioErr = -36,
  bdNamErr = -37,
  fnfErr = -43,
  dupFNErr = -48,
  dirNFErr = -120
};

// Domains and folder types of FSFindFolder.
enum { kUserDomain = -32763, kLocalDomain = -32765 };
enum {
  kApplicationSupportFolderType = 0x61737570, // 'asup'
  kPreferencesFolderType = 0x70726566,        // 'pref'
  kTemporaryFolderType = 0x74656d70,          // 'temp'
  kTrashFolderType = 0x74727368               // 'trsh'
};

struct FSRef {
  char path[1024];
};

// The reference of an existing item; fnfErr when there is none.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// The reference of the existing item a file URL names; false when there is none.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef);
// The item's POSIX path; paramErr when it does not fit.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
// A special folder of the user (made when missing and asked for).
OSErr FSFindFolder(int16_t domain, OSType folderType, Boolean createFolder, FSRef* foundRef);
// Moves the item into the folder under its own name; dupFNErr when that name is taken.
OSErr FSMoveObject(const FSRef* ref, const FSRef* destinationFolder, FSRef* newRef);

// An FSSpec here holds the item's path, as an FSRef does, but the item need not exist (its
// folder must). FSGetCatalogInfo fills in only the FSSpec (no catalogue information, name or
// parent).
struct FSSpec {
  char path[1024];
};
enum { kFSCatInfoNone = 0 };
OSErr FSGetCatalogInfo(const FSRef* ref, uint32_t whichInfo, void* catalogInfo, void* outName,
                       FSSpec* fsSpec, FSRef* parentRef);
// The reference of the item an FSSpec names; fnfErr when it does not exist.
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);
// The reference of the folder that holds an FSSpec's item; fnfErr without one.
OSErr QxmFSpMakeParentRef(const FSSpec* source, FSRef* parentRef);
// A file URL of the item.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef);

// Volumes: the mount points of the mount table that Disk Arbitration's stand-in reads that
// are the root, a disk (a source under /dev) or a network file system, in name order, are
// the volumes -1, -2, ... (the system's own file systems, /proc, /sys and the like, are
// none). FSGetVolumeInfo gives a volume's root folder
// (only by its number: the index is 0, and no information record or name is asked for);
// nsvErr for a number without a volume, fnfErr for a volume whose root cannot be reached.
enum { nsvErr = -35 };
typedef int16_t FSVolumeRefNum;
typedef uint32_t FSVolumeInfoBitmap;
enum { kFSVolInfoNone = 0 };
struct HFSUniStr255;
OSErr FSGetVolumeInfo(FSVolumeRefNum volume, uint32_t volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, void* info, HFSUniStr255* volumeName,
                      FSRef* rootDirectory);

// The classic volume query, by name only (ioVolIndex -1): a volume's name is the last
// component of its mount point, and ioNamePtr holds it as a Pascal string, with or without a
// final ':'. Answers the volume's number in ioVRefNum; nsvErr when no volume has the name.
struct HVolumeParam {
  unsigned char* ioNamePtr;
  FSVolumeRefNum ioVRefNum;
  int16_t ioVolIndex;
};
// The volume query of a volume number (ioVRefNum) into ioBuffer (ioReqCount bytes): a
// network volume has a server address, an ejectable one (a removable disk, or a volume
// mounted below /media or /run/media) the bIsEjectable bit of its extended attributes.
struct HIOParam {
  unsigned char* ioNamePtr;
  FSVolumeRefNum ioVRefNum;
  char* ioBuffer;
  int32_t ioReqCount;
  int32_t ioActCount;
};
union HParamBlockRec {
  HVolumeParam volumeParam;
  HIOParam ioParam;
};
struct GetVolParmsInfoBuffer {
  int16_t vMVersion;
  int32_t vMAttrib;
  void* vMLocalHand;
  int32_t vMServerAdr;
  int32_t vMVolumeGrade;
  int16_t vMForeignPrivID;
  int32_t vMExtendedAttributes;
};
enum { bIsEjectable = 0 };
typedef HParamBlockRec* HParmBlkPtr;
OSErr PBHGetVInfoSync(HParmBlkPtr paramBlock);
OSErr PBHGetVolParmsSync(HParmBlkPtr paramBlock);
// The FSSpec of the item called name (a Pascal string, at most 63 characters) in the
// folder dirID of a volume. Folder numbers are the catalogue's, which this system does not
// keep: only the volume's root folder, fsRtDirID (2), is known; dirNFErr for any other.
// fnfErr with the FSSpec filled when the folder holds no such item yet.
enum { fsRtDirID = 2 };
OSErr FSMakeFSSpec(FSVolumeRefNum vRefNum, int32_t dirID, const unsigned char* fileName,
                   FSSpec* spec);

} // extern "C"
