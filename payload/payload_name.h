// Resource name to file name: ":Q__TESSEL__DEMO.8BF" becomes "qTesselDemo.8bf".
#pragma once

// Rewrites name in place; the result is never longer. Returns name.
char* MakePayloadFileName(char* name);
