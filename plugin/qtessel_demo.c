/* qTessel demo: a stand-in 8BF filter that the installer carries as its
 * payload. It answers the host's About call and refuses every other call,
 * so a host lists it but never runs it on an image. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdint.h>

enum {
  kSelectorAbout = 0,
  /* filterBadParameters: the host reports that the filter could not run,
   * which is the truth for a placeholder. A negative code lets the host
   * word the message itself, so the plug-in opens no window of its own
   * outside About. */
  kPlaceholderResult = -30100
};

/* The About record opens with a pointer to the platform data, whose first
 * field is the host's window handle. */
typedef struct { intptr_t hwnd; } HostPlatformData;
typedef struct { HostPlatformData *platformData; } HostAboutRecord;

static HWND AboutOwner(const void *record)
{
  const HostAboutRecord *about = (const HostAboutRecord *)record;
  if (about == NULL || about->platformData == NULL)
    return NULL;
  return (HWND)about->platformData->hwnd;
}

__declspec(dllexport) void PluginMain(short selector, void *record,
                                      intptr_t *data, short *result)
{
  (void)data;
  if (selector == kSelectorAbout) {
    MessageBoxA(AboutOwner(record),
                "qTessel demo filter\n\n"
                "This is a placeholder that stands in for the qTessel filter "
                "while the installer is tested. It does not change images.",
                "About qTessel", MB_OK | MB_ICONINFORMATION);
    if (result != NULL)
      *result = 0;
    return;
  }
  if (result != NULL)
    *result = kPlaceholderResult;
}

/* Built without the C runtime, so this is the whole DLL entry. */
BOOL WINAPI DemoDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
