// In-memory machine behind the OS seam (native tests only).
#include "os/os_memory.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>

namespace {

// Names compare without regard to case, character by character: the second
// byte of a two-byte character is never changed.
std::string Upper(const std::string& s) {
    // A lead byte skips itself and the byte after it, so in code page 932 a second byte that
    // happens to be an ASCII letter stays as it is. A lead byte that is the last byte of the
    // string has no partner, so it is passed to OsCharUpper like any other byte.
    std::string r = s;
    for (size_t i = 0; i < r.size(); i++) {
        if (OsIsLeadByte(r[i]) && i + 1 < r.size())
            i++;
        else
            r[i] = OsCharUpper(r[i]);
    }
    return r;
}

// A link key still owns its own values and subkeys map. Find and the parent walk in LinkKey step
// past it to the key that link points at. The link pointer does not own that key, which lives
// elsewhere in the same tree.
struct Key {
    std::string name;
    Key* link = nullptr;  // a registry link: opening this key opens that one
    // Lookups compare upper-cased names one by one. OsRegEnumValue's index i is the i-th value
    // first set, and setting a value again keeps its place.
    std::vector<std::pair<std::string, mem::Value>> values;  // insertion order
    // The map is ordered by the upper-cased name, so OsRegEnumKey lists subkeys in that sorted
    // order. It reports the spelling kept in name, which is the spelling used when the key was
    // first made.
    std::map<std::string, std::unique_ptr<Key>> subkeys;     // by upper-cased name
};

// Each successful open or create puts one of these on the heap as the OsKey handle, and
// OsRegCloseKey frees it. It points into the current Machine's tree, so it can be used only until
// Reset replaces the machine.
struct OpenKey {
    Key* key;
};

// A numeric resource is enumerated with a null name, and OsLoadResource's lookup by name never
// matches it.
struct Resource {
    int type;
    bool numeric;
    std::string name;
    std::string data;
};

// The files map is keyed by the upper-cased path, and path keeps the spelling given.
struct FileEntry {
    std::string path;
    std::string data;
};

// This is the OsFile handle for files opened to write or append.
struct OpenFile {
    std::string path;  // follows the file when it is renamed
    // The limit applies to the whole size of the file, not to one write.
    unsigned long failAfter;  // bytes kept before the armed failure, or ~0
    unsigned long failError;
    unsigned long flushError;  // nonzero: flushing the file fails
};

// All the simulated state lives in one object, so Reset can throw it away and start fresh in one
// step.
struct Machine {
    // Starts at 1, so HKLM\Software is redirected for the 32-bit view unless a test calls
    // SetWow64(0).
    int wow64 = 1;
    int codePage = 1252;
    // Root maps any hive other than current user and local machine to hkcr.
    Key hkcu, hklm, hkcr;
    // Raised by each successful OsRegOpenKey, OsRegOpenSubKey and OsRegCreateKey, and lowered by
    // OsRegCloseKey.
    int openKeys = 0;
    std::vector<Resource> resources;
    std::map<std::string, std::string> folders;  // upper path (no trailing \) -> path
    std::map<std::string, FileEntry> files;      // upper path -> file
    std::string currentDir = "C:\\";
    // Only Fail writes this, and a successful call leaves it as it was.
    unsigned long lastError = 0;
    unsigned long failRegCount = 0;
    // The file tables are keyed by FolderKey, and failRegCreate by Upper of the key text. Armed
    // treats an entry of 0 as disarmed. OpenForWriting removes the failFlush entry once it uses
    // it, while the tables read through Armed stay armed.
    std::map<std::string, unsigned long> failMkdir, failEnter, failCreate, failReplace, failRegCreate, failDelete,
        failFlush;
    std::map<std::string, bool> links;  // upper path (no trailing \) of folders and files
    std::map<std::string, int> held;      // upper folder path -> holds
    std::vector<std::string> unheldWrites;
    // Keyed by folder: the bytes to keep and the error to raise, consumed by the first file opened
    // for writing there.
    std::map<std::string, std::pair<unsigned long, unsigned long>> failWrite;
    std::vector<std::string> probes;
};

// The process-wide machine that every seam call and mem helper reads. Reset deletes it and makes a
// new one.
Machine* m = new Machine;

// Positions of the backslash characters of a path; a second byte of 0x5C is
// part of a two-byte character, not a separator.
std::vector<size_t> Separators(const std::string& path) {
    // Example: "C:\A\b" gives {2, 4}. Under code page 932, a 0x5C that follows a lead byte is
    // skipped together with that lead byte.
    std::vector<size_t> at;
    for (size_t i = 0; i < path.size(); i++) {
        if (OsIsLeadByte(path[i]) && i + 1 < path.size())
            i++;
        else if (path[i] == '\\')
            at.push_back(i);
    }
    return at;
}

bool EndsWithSeparator(const std::string& path) {
    std::vector<size_t> at = Separators(path);
    return !at.empty() && at.back() + 1 == path.size();
}

// Empty parts are dropped, so a leading, doubled or trailing backslash adds nothing: "\A\\B\"
// gives {"A", "B"}.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    std::vector<size_t> at = Separators(path);
    at.push_back(path.size());
    for (size_t end : at) {
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// HKLM\Software is the one redirected tree: the 32-bit view of it lives under
// Software\Wow6432Node, as on real 64-bit Windows.
std::vector<std::string> ViewPath(OsHive hive, int view64, const std::string& path) {
    // Example: "Software\X" in the 32-bit view with wow64 set becomes {"Software", "Wow6432Node",
    // "X"}. A path that already names Wow6432Node is left as it is, so the node is never inserted
    // twice.
    std::vector<std::string> parts = SplitPath(path);
    if (hive == OsHiveLocalMachine && m->wow64 && !view64 && !parts.empty() &&
        Upper(parts[0]) == "SOFTWARE" && !(parts.size() > 1 && Upper(parts[1]) == "WOW6432NODE"))
        parts.insert(parts.begin() + 1, "Wow6432Node");
    return parts;
}

Key* Root(OsHive hive) {
    switch (hive) {
        case OsHiveCurrentUser: return &m->hkcu;
        case OsHiveLocalMachine: return &m->hklm;
        default: return &m->hkcr;
    }
}

// Links on the way are followed, as opening a path through them does.
Key* Find(OsHive hive, int view64, const std::string& path, bool create) {
    // Each part is looked up by its upper-cased name. With create set, a missing part is made and
    // keeps the spelling given, so the result is never null. Without create, the first missing
    // part returns null.
    Key* k = Root(hive);
    std::vector<std::string> parts = ViewPath(hive, view64, path);
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string& part = parts[i];
        auto it = k->subkeys.find(Upper(part));
        if (it == k->subkeys.end()) {
            if (!create) return nullptr;
            std::unique_ptr<Key> child(new Key);
            child->name = part;
            it = k->subkeys.emplace(Upper(part), std::move(child)).first;
        }
        k = it->second.get();
        // A link is followed on every part, the last one included. In this way Find differs from
        // OsRegOpenSubKey, and new children made through a link land in the link's target.
        if (k->link) k = k->link;
    }
    return k;
}

// Trailing backslashes are removed, but a three-character root is kept. "c:\a\" gives "C:\A", and
// "C:\" stays "C:\".
std::string FolderKey(const std::string& path) {
    std::string p = path;
    while (p.size() > 3 && EndsWithSeparator(p)) p.pop_back();
    return Upper(p);
}

// The result keeps its trailing backslash: "C:\A\B\" gives "C:\A\", and "C:\A" gives "C:\". For
// "C:\" it gives "" because no separator is left once the trailing one is removed. That empty
// result ends the recursion in AddFolder.
std::string Parent(const std::string& path) {
    std::string p = path;
    while (EndsWithSeparator(p)) p.pop_back();
    std::vector<size_t> at = Separators(p);
    if (at.empty()) return "";
    return p.substr(0, at.back() + 1);
}

// Matching goes through FolderKey, so a trailing backslash on either side does not matter. An
// entry of 0 counts as not armed.
bool Armed(const std::map<std::string, unsigned long>& table, const std::string& path,
           unsigned long* error) {
    auto it = table.find(FolderKey(path));
    if (it == table.end() || !it->second) return false;
    *error = it->second;
    return true;
}

// It returns void, so callers can write "return Fail(e), 0" to set the error and return the
// failure value in one statement.
void Fail(unsigned long error) { m->lastError = error; }

bool IsLink(const std::string& path) { return m->links.count(FolderKey(path)) != 0; }

}  // namespace

namespace mem {

// Deleting the old machine also frees every key and file it held. "C:\" is added so that every
// path has a root to hang from.
void Reset() {
    delete m;
    m = new Machine;
    AddFolder("C:\\");
}

void SetWow64(int wow64) { m->wow64 = wow64; }

void SetCodePage(int codePage) { m->codePage = codePage; }

// The key and its parents are created as needed. A value with the same name, compared without
// case, keeps its position and original spelling and only takes the new type and data.
void SetValue(OsHive hive, int view64, const std::string& key, const std::string& name,
              unsigned long type, const std::string& bytes) {
    Key* k = Find(hive, view64, key, true);
    for (auto& v : k->values) {
        if (Upper(v.first) == Upper(name)) {
            v.second.type = type;
            v.second.data = bytes;
            return;
        }
    }
    Value v;
    v.type = type;
    v.data = bytes;
    k->values.emplace_back(name, v);
}

void SetString(OsHive hive, int view64, const std::string& key, const std::string& name,
               const std::string& text) {
    // The NUL is added to match Value's rule that REG_SZ data includes its terminator.
    SetValue(hive, view64, key, name, OsRegSz, text + std::string(1, '\0'));
}

void CreateKey(OsHive hive, int view64, const std::string& key) { Find(hive, view64, key, true); }

// The target is found or created before the parent walk, so it exists afterwards even when the
// link itself is not made. The parent walk follows links but creates nothing: a missing parent
// returns at once.
void LinkKey(OsHive hive, int view64, const std::string& key, const std::string& target) {
    Key* to = Find(hive, view64, target, true);
    std::vector<std::string> parts = ViewPath(hive, view64, key);
    std::string name = parts.back();
    parts.pop_back();
    Key* parent = Root(hive);
    for (const std::string& part : parts) {
        auto it = parent->subkeys.find(Upper(part));
        if (it == parent->subkeys.end()) return;
        parent = it->second->link ? it->second->link : it->second.get();
    }
    // As on Windows, a link is never made over a key that is there.
    if (parent->subkeys.count(Upper(name))) return;
    std::unique_ptr<Key> link(new Key);
    link->name = name;
    link->link = to;
    // What the link key itself holds: the target's name, as REG_LINK.
    mem::Value native;
    native.type = 6;  // REG_LINK
    // The text is the target as passed, with no Wow6432Node added and no NUL at the end.
    native.data = "\\Registry\\" + target;
    link->values.emplace_back("SymbolicLinkValue", native);
    parent->subkeys[Upper(name)] = std::move(link);
}

bool GetValue(OsHive hive, int view64, const std::string& key, const std::string& name,
              Value* out) {
    // Goes through Find, so links along the path, including the last name, are followed.
    Key* k = Find(hive, view64, key, false);
    if (!k) return false;
    for (auto& v : k->values) {
        if (Upper(v.first) == Upper(name)) {
            *out = v.second;
            return true;
        }
    }
    return false;
}

// A missing key gives an empty list rather than an error.
std::vector<std::string> ValueNames(OsHive hive, int view64, const std::string& key) {
    std::vector<std::string> names;
    Key* k = Find(hive, view64, key, false);
    if (k)
        for (auto& v : k->values) names.push_back(v.first);
    return names;
}

int OpenKeyCount() { return m->openKeys; }

void AddResource(int type, const std::string& name, const std::string& data) {
    m->resources.push_back(Resource{type, false, name, data});
}

void AddNumericResource(int type, const std::string& data) {
    m->resources.push_back(Resource{type, true, "", data});
}

// Recursion climbs through Parent until it reaches an existing folder or the empty parent of a
// root. For example, "C:\A\B" with only "C:\" present adds "C:\A" and then "C:\A\B". A non-root
// entry is stored without its trailing backslash.
void AddFolder(const std::string& path) {
    std::string parent = Parent(path);
    if (!parent.empty() && !FolderExists(parent)) AddFolder(parent);
    std::string p = path;
    while (p.size() > 3 && EndsWithSeparator(p)) p.pop_back();
    m->folders[FolderKey(p)] = p;
}

bool FolderExists(const std::string& path) { return m->folders.count(FolderKey(path)) != 0; }

// The parent folders are created too, and an existing file is replaced.
void PutFile(const std::string& path, const std::string& data) {
    AddFolder(Parent(path));
    m->files[Upper(path)] = FileEntry{path, data};
}

// The path is matched only after upper-casing, with no trimming of backslashes.
bool GetFile(const std::string& path, std::string* data) {
    auto it = m->files.find(Upper(path));
    if (it == m->files.end()) return false;
    *data = it->second.data;
    return true;
}

// Every file is scanned, and those whose parent has the same FolderKey are kept. Each name is the
// part after the parent's trailing backslash, in the files map's upper-cased order.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::string want = FolderKey(folder);
    for (auto& f : m->files) {
        std::string parent = Parent(f.second.path);
        if (FolderKey(parent) == want) names.push_back(f.second.path.substr(parent.size()));
    }
    return names;
}

std::string CurrentDirectory() { return m->currentDir; }

// Only marks the path. It does not require the folder or file to exist.
void MakeLink(const std::string& path) { m->links[FolderKey(path)] = true; }
// The sum over all folders, so two holds on one folder count as two.
int HeldFolderCount() {
    int count = 0;
    for (auto& h : m->held) count += h.second;
    return count;
}
const std::vector<std::string>& UnheldWrites() { return m->unheldWrites; }

void FailCreateDirectory(const std::string& path, unsigned long error) {
    m->failMkdir[FolderKey(path)] = error;
}
void FailEnterDirectory(const std::string& path, unsigned long error) {
    m->failEnter[FolderKey(path)] = error;
}
void FailCreateFile(const std::string& folder, unsigned long error) {
    m->failCreate[FolderKey(folder)] = error;
}
// The entry is removed by OpenForWriting, so only the next file opened for writing in that folder
// gets the limit.
void FailWriteAfter(const std::string& folder, unsigned long keepBytes, unsigned long error) {
    m->failWrite[FolderKey(folder)] = std::make_pair(keepBytes, error);
}
void FailFlushIn(const std::string& folder, unsigned long error) {
    m->failFlush[FolderKey(folder)] = error;
}
void FailReplace(const std::string& path, unsigned long error) {
    m->failReplace[FolderKey(path)] = error;
}
void FailDelete(const std::string& path, unsigned long error) {
    m->failDelete[FolderKey(path)] = error;
}
// Matched against OsRegCreateKey's subKey text after upper-casing, with no view redirection.
void FailRegCreate(const std::string& key, unsigned long error) {
    m->failRegCreate[Upper(key)] = error;
}
void FailRegCount(unsigned long error) { m->failRegCount = error; }
const std::vector<std::string>& DirectoryProbes() { return m->probes; }
void ClearDirectoryProbes() { m->probes.clear(); }

}  // namespace mem

// --- The seam itself ---------------------------------------------------------

long OsRegOpenKey(OsHive hive, const char* subKey, int view64, OsKey* key) {
    // Missing keys give OsErrFileNotFound and leave *key untouched. A link as the last name is
    // followed here, unlike in OsRegOpenSubKey.
    Key* k = Find(hive, view64, subKey, false);
    if (!k) return OsErrFileNotFound;
    *key = new OpenKey{k};
    m->openKeys++;
    return OsOk;
}

// The view argument is ignored and no Wow6432Node is added. The parent already sits in one view's
// tree.
long OsRegOpenSubKey(OsKey parent, const char* name, int, OsKey* key) {
    Key* k = ((OpenKey*)parent)->key;
    std::vector<std::string> parts = SplitPath(name);
    for (size_t i = 0; i < parts.size(); i++) {
        auto it = k->subkeys.find(Upper(parts[i]));
        if (it == k->subkeys.end()) return OsErrFileNotFound;
        k = it->second.get();
        // REG_OPTION_OPEN_LINK: a link as the last name is opened as itself.
        if (k->link && i + 1 < parts.size()) k = k->link;
    }
    *key = new OpenKey{k};
    m->openKeys++;
    return OsOk;
}

// A null dst only reports the size. If the data is too big, *size bytes are copied and *size is
// set to the full length. For example, 10 bytes into a 4-byte buffer copies 4, reports 10 and
// returns OsErrMoreData.
static long CopyOut(const std::string& src, void* dst, unsigned long* size) {
    if (!dst) {
        *size = (unsigned long)src.size();
        return OsOk;
    }
    if (src.size() > *size) {
        // Windows leaves the buffer undefined here; filling it with what fits
        // catches a caller that reads it anyway.
        memcpy(dst, src.data(), *size);
        *size = (unsigned long)src.size();
        return OsErrMoreData;
    }
    memcpy(dst, src.data(), src.size());
    *size = (unsigned long)src.size();
    return OsOk;
}

long OsRegQueryValue(OsKey key, const char* valueName, unsigned long* type, void* data,
                     unsigned long* dataSize) {
    Key* k = ((OpenKey*)key)->key;
    for (auto& v : k->values) {
        if (Upper(v.first) == Upper(valueName)) {
            *type = v.second.type;
            // The type is written before the copy, so the caller gets it even on OsErrMoreData.
            return CopyOut(v.second.data, data, dataSize);
        }
    }
    return OsErrFileNotFound;
}

long OsRegEnumValue(OsKey key, unsigned long index, char* name, unsigned long* nameSize,
                    unsigned long* type, void* data, unsigned long* dataSize) {
    Key* k = ((OpenKey*)key)->key;
    if (index >= k->values.size()) return OsErrNoMoreItems;
    auto& v = k->values[index];
    // RegEnumValue counts the name without its NUL and needs room for it.
    if (v.first.size() + 1 > *nameSize) return OsErrMoreData;
    memcpy(name, v.first.c_str(), v.first.size() + 1);
    *nameSize = (unsigned long)v.first.size();
    *type = v.second.type;
    return CopyOut(v.second.data, data, dataSize);
}

long OsRegEnumKey(OsKey key, unsigned long index, char* name, unsigned long* nameSize) {
    Key* k = ((OpenKey*)key)->key;
    // Each call walks the map from its start to index, in upper-cased order.
    if (index >= k->subkeys.size()) return OsErrNoMoreItems;
    auto it = k->subkeys.begin();
    std::advance(it, index);
    const std::string& n = it->second->name;
    if (n.size() + 1 > *nameSize) return OsErrMoreData;
    memcpy(name, n.c_str(), n.size() + 1);
    *nameSize = (unsigned long)n.size();
    return OsOk;
}

long OsRegCountItems(OsKey key, unsigned long* subkeys, unsigned long* values) {
    // An armed count fails before the key is even looked at.
    if (m->failRegCount) return (long)m->failRegCount;
    Key* k = ((OpenKey*)key)->key;
    *subkeys = (unsigned long)k->subkeys.size();
    *values = (unsigned long)k->values.size();
    return OsOk;
}

long OsRegCreateKey(OsHive hive, const char* subKey, OsKey* key) {
    auto it = m->failRegCreate.find(Upper(subKey));
    // Checked before anything is created, so an armed key is never made.
    if (it != m->failRegCreate.end()) return (long)it->second;
    // No view flag: the process's own view, as the real call does.
    *key = new OpenKey{Find(hive, 0, subKey, true)};
    m->openKeys++;
    return OsOk;
}

// An existing value keeps its place but becomes binary whatever type it had.
long OsRegSetBinary(OsKey key, const char* valueName, const void* data, unsigned long size) {
    Key* k = ((OpenKey*)key)->key;
    std::string bytes((const char*)data, size);
    for (auto& v : k->values) {
        if (Upper(v.first) == Upper(valueName)) {
            v.second.type = OsRegBinary;
            v.second.data = bytes;
            return OsOk;
        }
    }
    mem::Value v;
    v.type = OsRegBinary;
    v.data = bytes;
    k->values.emplace_back(valueName, v);
    return OsOk;
}

void OsRegCloseKey(OsKey key) {
    delete (OpenKey*)key;
    m->openKeys--;
}

// Returns 0 both when a callback stops the walk and when no resource has the type. Only the second
// case sets the last error.
int OsEnumResourceNames(OsModule module, int type, OsResourceNameProc proc, intptr_t param) {
    bool any = false;
    // Copy first: a callback may not change the list, but be safe.
    std::vector<Resource> list = m->resources;
    for (const Resource& r : list) {
        if (r.type != type) continue;
        any = true;
        if (!proc(module, type, r.numeric ? nullptr : r.name.c_str(), param)) return 0;
    }
    if (!any) Fail(OsErrResourceTypeNotFound);
    return any ? 1 : 0;
}

const void* OsLoadResource(OsModule, int type, const char* name, unsigned long* size) {
    *size = 0;
    for (const Resource& r : m->resources) {
        if (r.type == type && !r.numeric && Upper(r.name) == Upper(name)) {
            // An empty resource gives null without setting the last error.
            if (r.data.empty()) return nullptr;
            *size = (unsigned long)r.data.size();
            return r.data.data();
        }
    }
    Fail(OsErrResourceNameNotFound);
    return nullptr;
}

int OsSetCurrentDirectory(const char* path) {
    // The raw text is recorded before any check, so refused attempts show up in DirectoryProbes
    // too.
    m->probes.push_back(path);
    // "C:Name" is relative to the current folder when that is on drive C.
    std::string full = path;
    // Example: with currentDir "C:\A", the path "c:B" becomes "C:\A\B". A bare "C:" is too short
    // to match and is used as it is.
    if (full.size() > 2 && full[1] == ':' && full[2] != '\\' &&
        Upper(full.substr(0, 2)) == Upper(m->currentDir.substr(0, 2)))
        full = m->currentDir + (EndsWithSeparator(m->currentDir) ? "" : "\\") + full.substr(2);
    unsigned long error;
    // An armed refusal wins over every later check, even for a folder that does not exist.
    if (Armed(m->failEnter, full, &error)) return Fail(error), 0;
    // A file: ERROR_INVALID_NAME with a trailing backslash, else
    // ERROR_DIRECTORY, as Wine answers.
    if (m->files.count(FolderKey(full)))
        return Fail(EndsWithSeparator(full) ? OsErrInvalidName : OsErrDirectory), 0;
    // Windows strips one trailing backslash but no other character.
    if (!mem::FolderExists(full) || strchr(path, '"')) {
        Fail(OsErrFileNotFound);
        return 0;
    }
    m->currentDir = m->folders[FolderKey(full)];
    return 1;
}

int OsCreateDirectory(const char* path) {
    unsigned long error;
    // The order decides which error wins. An armed failure comes first, then an existing folder or
    // file gives OsErrAlreadyExists, and then a missing parent gives OsErrPathNotFound. Unlike
    // AddFolder, no parents are made.
    if (Armed(m->failMkdir, path, &error)) return Fail(error), 0;
    if (mem::FolderExists(path) || m->files.count(FolderKey(path)))
        return Fail(OsErrAlreadyExists), 0;
    std::string parent = Parent(path);
    if (parent.empty() || !mem::FolderExists(parent)) return Fail(OsErrPathNotFound), 0;
    mem::AddFolder(path);
    return 1;
}

// A missing folder is checked before a link. The handle is a heap copy of the folder key, and each
// hold adds one to that folder's count.
OsFile OsHoldFolder(const char* path) {
    if (!mem::FolderExists(path)) return Fail(OsErrFileNotFound), nullptr;
    if (IsLink(path)) return Fail(OsErrLinkInTheWay), nullptr;
    m->held[FolderKey(path)]++;
    return new std::string(FolderKey(path));
}

void OsReleaseFolder(OsFile folder) {
    std::string* key = (std::string*)folder;
    // The entry is erased at zero so that NoteUnheld and HeldFolderCount no longer see the folder.
    if (!--m->held[*key]) m->held.erase(*key);
    delete key;
}

// A file that takes its final name while its folder is not held.
static void NoteUnheld(const std::string& path) {
    if (!m->held.count(FolderKey(Parent(path)))) m->unheldWrites.push_back(path);
}

int OsIsNotLink(const char* path) {
    if (IsLink(path)) return Fail(OsErrLinkInTheWay), 0;
    return 1;
}

static OsFile OpenForWriting(const std::string& path) {
    // Both armed entries for the file's folder are taken and erased, so only the first file opened
    // there is affected.
    OpenFile* f = new OpenFile{path, ~0ul, 0, 0};
    auto flushing = m->failFlush.find(FolderKey(Parent(path)));
    if (flushing != m->failFlush.end()) {
        f->flushError = flushing->second;
        m->failFlush.erase(flushing);
    }
    auto it = m->failWrite.find(FolderKey(Parent(path)));
    if (it != m->failWrite.end()) {
        f->failAfter = it->second.first;
        f->failError = it->second.second;
        m->failWrite.erase(it);
    }
    return f;
}

// The order is an armed create failure on the parent, then a missing parent, then an existing file
// or folder. Links are not checked, and the file is not passed to NoteUnheld.
OsFile OsCreateNewFile(const char* path) {
    unsigned long error;
    std::string parent = Parent(path);
    if (Armed(m->failCreate, parent, &error)) return Fail(error), nullptr;
    if (!mem::FolderExists(parent)) return Fail(OsErrPathNotFound), nullptr;
    if (m->files.count(Upper(path)) || mem::FolderExists(path)) return Fail(OsErrFileExists), nullptr;
    m->files[Upper(path)] = FileEntry{path, ""};
    return OpenForWriting(path);
}

// An existing file is emptied. A link at the path is refused before anything changes.
OsFile OsOverwriteFile(const char* path) {
    unsigned long error;
    std::string parent = Parent(path);
    if (Armed(m->failCreate, parent, &error)) return Fail(error), nullptr;
    if (!mem::FolderExists(parent)) return Fail(OsErrPathNotFound), nullptr;
    if (IsLink(path)) return Fail(OsErrLinkInTheWay), nullptr;
    if (mem::FolderExists(path)) return Fail(OsErrAccessDenied), nullptr;
    NoteUnheld(path);
    m->files[Upper(path)] = FileEntry{path, ""};
    return OpenForWriting(path);
}

// Example: with failAfter 5, a file holding 3 bytes and a 4-byte write, 2 bytes are appended to
// reach 5, and then the call fails.
int OsWriteFile(OsFile file, const void* data, unsigned long size) {
    OpenFile* f = (OpenFile*)file;
    std::string& dst = m->files[Upper(f->path)].data;
    if (f->failAfter != ~0ul && dst.size() + size > f->failAfter) {
        dst.append((const char*)data, f->failAfter - dst.size());
        return Fail(f->failError), 0;
    }
    dst.append((const char*)data, size);
    return 1;
}

// The order is flush error, armed replace, missing parent, then a folder in the way. An existing
// file at the target is replaced.
int OsRenameOpenFile(OsFile file, const char* to) {
    OpenFile* f = (OpenFile*)file;
    // Flushed first, as the real one is.
    if (f->flushError) return Fail(f->flushError), 0;
    unsigned long error;
    if (Armed(m->failReplace, to, &error)) return Fail(error), 0;
    if (!mem::FolderExists(Parent(to))) return Fail(OsErrPathNotFound), 0;
    if (mem::FolderExists(to)) return Fail(OsErrAccessDenied), 0;
    auto it = m->files.find(Upper(f->path));
    // The entry is copied before erase, since the iterator is no longer usable after it.
    FileEntry moved{to, it->second.data};
    m->files.erase(it);
    // A link there is replaced itself, as the real rename does.
    m->links.erase(FolderKey(to));
    m->files[Upper(to)] = moved;
    f->path = to;
    NoteUnheld(to);
    return 1;
}

// Removes the file under its current name, even after a rename. No flush error is reported.
void OsDiscardFile(OsFile file) {
    OpenFile* f = (OpenFile*)file;
    m->files.erase(Upper(f->path));
    delete f;
}

// The handle is freed even when an armed flush error makes the call fail, and the file's data
// stays.
int OsCloseFile(OsFile file) {
    OpenFile* f = (OpenFile*)file;
    unsigned long error = f->flushError;
    delete f;
    if (error) return Fail(error), 0;
    return 1;
}

int OsDeletePlainFile(const char* path) {
    unsigned long error;
    // The order is an armed failure, then a missing file, then a link.
    if (Armed(m->failDelete, path, &error)) return Fail(error), 0;
    if (!m->files.count(Upper(path))) return Fail(OsErrFileNotFound), 0;
    if (IsLink(path)) return Fail(OsErrLinkInTheWay), 0;
    m->files.erase(Upper(path));
    return 1;
}

// Example: "a\nb" appends "a\r\nb". Only an existing file is written, and nothing is created.
int OsAppendToExistingFile(const char* path, const char* text) {
    auto it = m->files.find(Upper(path));
    if (it == m->files.end()) return Fail(OsErrFileNotFound), 0;
    if (IsLink(path)) return Fail(OsErrLinkInTheWay), 0;
    for (const char* p = text; *p; p++) {
        if (*p == '\n') it->second.data += '\r';
        it->second.data += *p;
    }
    return 1;
}

OsFile OsOpenForAppend(const char* path) {
    std::string full = path;
    // A path without a drive is prefixed with currentDir exactly as stored: with "C:\", "log.txt"
    // becomes "C:\log.txt".
    if (full.size() < 2 || full[1] != ':') full = m->currentDir + full;
    unsigned long error;
    std::string parent = Parent(full);
    if (Armed(m->failCreate, parent, &error)) return Fail(error), nullptr;
    if (!mem::FolderExists(parent)) return Fail(OsErrPathNotFound), nullptr;
    // An existing file keeps its data, and no armed write or flush failure applies to this handle.
    if (!m->files.count(Upper(full))) m->files[Upper(full)] = FileEntry{full, ""};
    return new OpenFile{m->files[Upper(full)].path, ~0ul, 0, 0};
}

unsigned long OsLastError() { return m->lastError; }

// A truncated message gives length 0, so the caller gets an empty string rather than part of the
// text.
size_t OsErrorText(unsigned long error, char* text, size_t size) {
    if (!size) return 0;
    int length = snprintf(text, size, "System text of error %lu.", error);
    if (length < 0 || (size_t)length >= size) length = 0;
    text[length] = 0;
    return (size_t)length;
}

// Code page 1252: the letters are A-Z, a-z, the Latin-1 letters from 0xC0 up
// (except the two signs 0xD7 and 0xF7), the ordinal indicators and micro sign,
// and the extra letters that 1252 puts into 0x80-0x9F.
int OsIsCharAlpha(char ch) {
    unsigned char c = (unsigned char)ch;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
    // 932: half-width katakana are letters; a lead byte on its own is none.
    if (m->codePage == 932) return c >= 0xA6 && c <= 0xDF;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    switch (c) {
        case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
        case 0xAA: case 0xB5: case 0xBA:
            return 1;
    }
    return 0;
}

char OsCharUpper(char ch) {
    unsigned char c = (unsigned char)ch;
    if (c >= 'a' && c <= 'z') return (char)(c - 32);
    if (m->codePage == 932) return ch;
    // 0xE0-0xFE except 0xF7 move down by 0x20. 0xFF is kept out of this test so it reaches its own
    // mapping below.
    if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return (char)(c - 32);
    switch (c) {
        case 0x9A: return (char)0x8A;
        case 0x9C: return (char)0x8C;
        case 0x9E: return (char)0x8E;
        case 0xFF: return (char)0x9F;
    }
    return ch;
}

int OsIsLeadByte(char ch) {
    unsigned char c = (unsigned char)ch;
    // Always 0 under code page 1252, so Upper and Separators then treat every byte alone.
    return m->codePage == 932 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}

// A plain byte comparison that is case-sensitive.
int OsCompareText(const char* a, const char* b) { return strcmp(a, b); }

int OsIsWow64() { return m->wow64; }
