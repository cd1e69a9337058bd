#include "discovery/registry_readers.h"

#include <string.h>

int use64View = 0;
int valueIndex = 0;

// Registry data need not end in a NUL. Ends the text after `size` bytes; data
// that fills the whole buffer fits when a NUL stands anywhere in it (the text
// ends there) and is refused, as if it did not fit, only without one.
static long EndText(char* data, unsigned long size) {
    if (size < RegTextSize) {
        data[size] = 0;
        return OsOk;
    }
    return memchr(data, 0, RegTextSize) ? (long)OsOk : (long)OsErrMoreData;
}

long ReadStringValue(OsHive hive, const char* subKey, const char* valueName, char* out) {
    OsKey key;
    long rc = OsRegOpenKey(hive, subKey, use64View, &key);
    if (rc) return rc;
    unsigned long type = OsRegSz, size = RegTextSize;
    rc = OsRegQueryValue(key, valueName, &type, out, &size);
    if (!rc && type == OsRegSz) rc = EndText(out, size);
    if (type != OsRegSz) out[0] = 0;
    OsRegCloseKey(key);
    return rc;
}

long EnumStringValueOfKey(OsKey key, char* nameOut, char* dataOut) {
    unsigned long type = OsRegSz, nameSize = RegTextSize, dataSize = RegTextSize;
    long rc = OsRegEnumValue(key, (unsigned long)valueIndex, nameOut, &nameSize, &type, dataOut,
                             &dataSize);
    if (!rc && type == OsRegSz) rc = EndText(dataOut, dataSize);
    if (type != OsRegSz) dataOut[0] = 0;
    valueIndex++;
    if (rc) valueIndex = 0;
    return rc;
}

long EnumSubkeyNameOfKey(OsKey key, char* nameOut, int index) {
    unsigned long nameSize = RegTextSize;
    return OsRegEnumKey(key, (unsigned long)index, nameOut, &nameSize);
}

long EnumStringValue(OsHive hive, const char* subKey, char* nameOut, char* dataOut) {
    OsKey key;
    long rc = OsRegOpenKey(hive, subKey, use64View, &key);
    if (rc) {
        valueIndex = 0;
        return rc;
    }
    rc = EnumStringValueOfKey(key, nameOut, dataOut);
    OsRegCloseKey(key);
    return rc;
}

long EnumSubkeyName(OsHive hive, const char* subKey, char* nameOut, int index) {
    OsKey key;
    long rc = OsRegOpenKey(hive, subKey, use64View, &key);
    if (rc) return rc;
    rc = EnumSubkeyNameOfKey(key, nameOut, index);
    OsRegCloseKey(key);
    return rc;
}
