/* mapwait: starts a program and prints the seconds from its start to the
 * first top-level window mapped on the X display, then kills it.
 *   mapwait TIMEOUT_SECONDS PROGRAM [ARGS...]
 * Prints "<seconds> <width>x<height>", or "timeout"; exit code 0 or 1. */
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: mapwait TIMEOUT PROGRAM [ARGS...]\n");
        return 2;
    }
    double timeout = atof(argv[1]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwait: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  /* listening before the program starts */

    double start = Now();
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int fd = ConnectionNumber(display), found = 0;
    double mapped = 0;
    unsigned width = 0, height = 0;
    while (!found && Now() - start < timeout) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.event == root) {
                mapped = Now();
                XWindowAttributes a;
                if (XGetWindowAttributes(display, e.xmap.window, &a)) {
                    width = a.width;
                    height = a.height;
                }
                found = 1;
                break;
            }
        }
        if (found) break;
        fd_set in;
        FD_ZERO(&in);
        FD_SET(fd, &in);
        struct timeval wait = {0, 20000};
        select(fd + 1, &in, NULL, NULL, &wait);
    }
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    if (!found) {
        printf("timeout\n");
        return 1;
    }
    printf("%.4f %ux%u\n", mapped - start, width, height);
    return 0;
}
