#include "CFileSelector.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CFileSelector::CFileSelector(AudioEffectX* owner) : effect(owner) {}

CFileSelector::~CFileSelector() {
    if (!lastRecord)
        return;
    if (lastRecord->reserved == 1 && lastRecord->returnPath) {
        std::free(lastRecord->returnPath);
        lastRecord->returnPath = nullptr;
        lastRecord->sizeReturnPath = 0;
        lastRecord->reserved = 0;
    }
}

int32 CFileSelector::showDialog(QxmFileSelect* record) {
    if (!record)
        return 0;
    lastRecord = record;
    record->nbReturnPath = 0;
    if (record->returnPath && record->sizeReturnPath > 0)
        record->returnPath[0] = 0;
    if (effect) {
        char openQuestion[] = "openFileSelector";
        char closeQuestion[] = "closeFileSelector";
        if (effect->canHostDo(openQuestion) && effect->canHostDo(closeQuestion))
            return effect->openFileSelector(record) ? record->nbReturnPath : 0;
    }
    return showPlatformDialog(record);
}

namespace {

// Appends a text and its zero byte; false when it does not fit.
bool put(char* to, std::size_t size, std::size_t& at, const char* text) {
    std::size_t n = std::strlen(text);
    if (at + n + 1 >= size)
        return false;
    std::memcpy(to + at, text, n + 1);
    at += n + 1;
    return true;
}

// A field of the file-type record, which may lack its terminator.
void field(char* to, std::size_t size, const char* from, std::size_t fieldSize) {
    std::size_t n = 0;
    while (n < fieldSize && n + 1 < size && from[n])
        n++;
    std::memcpy(to, from, n);
    to[n] = 0;
}

} // namespace

bool CFileSelector::buildFilter(const QxmFileSelect& record, bool forSave, char* filter, std::size_t size) {
    if (!filter || size < 2)
        return false;
    std::size_t at = 0;
    filter[0] = 0;
    filter[1] = 0;
    char all[1024] = "";
    int32 distinct = 0;
    char seen[100][9];
    int32 types = record.fileTypes ? record.nbFileTypes : 0;
    for (int32 i = 0; i < types; i++) {
        const QxmSelectorFileType& t = record.fileTypes[i];
        char name[129], dos[9], unix[9], pattern[64], display[256];
        field(name, sizeof(name), t.name, sizeof(t.name));
        field(dos, sizeof(dos), t.dosType, sizeof(t.dosType));
        field(unix, sizeof(unix), t.unixType, sizeof(t.unixType));
        if (unix[0] && std::strcmp(unix, dos) != 0)
            std::snprintf(pattern, sizeof(pattern), "*.%s;*.%s", dos, unix);
        else
            std::snprintf(pattern, sizeof(pattern), "*.%s", dos);
        std::snprintf(display, sizeof(display), "%s (%s)", name, pattern);
        if (!put(filter, size, at, display) || !put(filter, size, at, pattern))
            return false;
        const char* extensions[2] = {dos, unix};
        for (const char* e : extensions) {
            if (!e[0])
                continue;
            bool known = false;
            for (int32 k = 0; k < distinct; k++)
                known = known || std::strcmp(seen[k], e) == 0;
            if (!known && distinct < 100) {
                std::snprintf(seen[distinct++], sizeof(seen[0]), "%s", e);
                std::size_t used = std::strlen(all);
                std::snprintf(all + used, sizeof(all) - used, "%s*.%s", used ? ";" : "", e);
            }
        }
    }
    if (!forSave) {
        if (distinct > 1) {
            char display[1100];
            std::snprintf(display, sizeof(display), "All Types: (%s)", all);
            if (!put(filter, size, at, display) || !put(filter, size, at, all))
                return false;
        }
        if (!put(filter, size, at, "Any Type (*.*)") || !put(filter, size, at, "*.*"))
            return false;
    }
    filter[at] = 0;
    return true;
}
