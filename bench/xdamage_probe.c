/* Times the real program's window as a user meets it, on a real X server:
 * starts the program itself (the clock starts before the fork), finds its
 * main window when it is mapped, types and clicks through XTest and watches
 * the window's damage (XDamage, raw rectangles) to see when the answer is
 * on screen. One fresh process per call; bench/real_window.sh runs it.
 *
 *   xdamage_probe ready   PROGRAM   start-up: mapped, first paint, and the
 *                                   first key typed into the artist filter
 *                                   shown (typed as soon as the window maps)
 *   xdamage_probe session PROGRAM [KEYS [ADDS]]
 *                                   start-up, KEYS keystrokes in the artist
 *                                   filter (100), ADDS add-saves (10), then
 *                                   the process's peak memory (VmHWM)
 *   xdamage_probe find    PROGRAM [KEYS]
 *                                   start-up, Ctrl+F, KEYS keystrokes in the
 *                                   find bar (40): words in Latin letters
 *                                   read as kana, typed and taken back
 *
 * Prints one "name value" line per figure, times in ms. A burst of damage
 * has settled when no damage came for QUIET_MS (30) after its last one; the
 * figure is the time to that last damage. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define QUIET_MS 30.0

static Display* dpy;
static int damageEvent;
static pid_t child;
static Window mainWindow;
static int winX, winY, winW, winH, menuH;

/* Places in the client area below the menu bar (x, y, w, h), as the window lays them out. */
enum { kTree, kGrid, kGridTop, kFilterEdit, kArtistEdit, kTitleEdit, kNewRecord, kAddSave, kAreas };
static const int kArea[kAreas][4] = {
    {0, 0, 197, 435},              /* artist tree */
    {202, 173, 471, 236},          /* list grid (between the editor and the filter bar) */
    {202, 173, 471, 150},          /* its upper rows, above the find bar when it is open */
    {201 + 1 + 288, 411, 153, 20}, /* artist filter edit */
    {201 + 1 + 80, 3, 200, 20},    /* editor: artist */
    {201 + 1 + 80, 23, 200, 20},   /* editor: title */
    {201 + 1 + 27, 145, 23, 22},   /* new record */
    {201 + 1 + 52, 145, 75, 25},   /* add-save */
};
static const char* kAreaNames[kAreas] = {"tree",   "grid",  "grid_top", "filter",
                                         "artist", "title", "new",      "add"};

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void Fail(const char* what) {
    fprintf(stderr, "xdamage_probe: %s\n", what);
    if (child > 0)
        kill(child, SIGKILL);
    exit(1);
}

/* Waits for the next X event until the deadline (ms, monotonic); 0 when none came. */
static int NextEvent(XEvent* event, double deadline) {
    for (;;) {
        if (XPending(dpy)) {
            XNextEvent(dpy, event);
            return 1;
        }
        const double left = deadline - NowMs();
        if (left <= 0)
            return 0;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        struct timeval tv = {(time_t)(left / 1000),
                             (suseconds_t)((left - (time_t)(left / 1000) * 1000) * 1000)};
        if (select(ConnectionNumber(dpy) + 1, &fds, NULL, NULL, &tv) < 0 && errno != EINTR)
            Fail("select");
    }
}

static long WindowPid(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

static int IgnoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* windows of other clients may go away while looked at */
}

/* The program's main window: its own top-level (pid), at least 1000 wide, viewable. */
static int IsMainWindow(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width < 1000)
        return 0;
    return WindowPid(w) == child;
}

static void Locate(void) {
    XWindowAttributes a;
    Window dummy;
    XGetWindowAttributes(dpy, mainWindow, &a);
    XTranslateCoordinates(dpy, mainWindow, DefaultRootWindow(dpy), 0, 0, &winX, &winY, &dummy);
    winW = a.width;
    winH = a.height;
    menuH = winH - 454;
}

/* Whether the window, frame included, sits in the middle of the screen. */
static int Centred(void) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    int centred = 0;
    if (XGetWindowProperty(dpy, mainWindow, XInternAtom(dpy, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 4) {
        const unsigned long* e = (const unsigned long*)data; /* left, right, top, bottom */
        Locate();
        const int cx = winX - (int)e[0] + (winW + (int)e[0] + (int)e[1]) / 2;
        const int cy = winY - (int)e[2] + (winH + (int)e[2] + (int)e[3]) / 2;
        const int sw = DisplayWidth(dpy, DefaultScreen(dpy));
        const int sh = DisplayHeight(dpy, DefaultScreen(dpy));
        centred = abs(cx - sw / 2) <= 2 && abs(cy - sh / 2) <= 2;
    }
    if (data)
        XFree(data);
    return centred;
}

/* Moves to the middle of the area and presses the button (see Release). */
static void PressArea(int area) {
    Locate(); /* the window manager may have moved the window since */
    const int x = winX + kArea[area][0] + kArea[area][2] / 2;
    const int y = winY + menuH + kArea[area][1] + kArea[area][3] / 2;
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
    usleep(10000);
    /* Pressed for a moment, as a hand does; the click counts from the release. */
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    usleep(20000);
}

static void Release(void) {
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

static void Click(int area) {
    PressArea(area);
    Release();
}

/* Waits until the X input focus is in the main window (the window manager
 * gives it on the click); a key sent before would go elsewhere. */
static void AwaitFocus(void) {
    const double deadline = NowMs() + 10000;
    for (;;) {
        Window focus, root, parent, *children;
        int revert;
        unsigned int count;
        XGetInputFocus(dpy, &focus, &revert);
        while (focus != mainWindow && focus != None && focus != PointerRoot &&
               XQueryTree(dpy, focus, &root, &parent, &children, &count)) {
            if (children)
                XFree(children);
            if (parent == root)
                break;
            focus = parent;
        }
        if (focus == mainWindow)
            return;
        if (NowMs() > deadline)
            Fail("the window never took the focus");
        usleep(500);
    }
}

static void Key(const char* keysym) {
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
    if (!code)
        Fail("no key code");
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

/* A key pressed with Control held. */
static void ControlKey(const char* keysym) {
    const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
    if (!control || !code)
        Fail("no key code");
    XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XTestFakeKeyEvent(dpy, control, False, CurrentTime);
    XFlush(dpy);
}

static void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
        const char s[2] = {*c, 0};
        Key(s);
    }
}

static int Overlaps(const XRectangle* r, int area) {
    const int ax = kArea[area][0], ay = menuH + kArea[area][1];
    return r->x < ax + kArea[area][2] && ax < r->x + r->width && r->y < ay + kArea[area][3] &&
           ay < r->y + r->height;
}

struct Burst {
    double first, last; /* ms after the start */
    double lastList;    /* the last repaint of the list's upper rows, -1 if none */
    int rects;
    int areas; /* bit per area damaged */
};

/* Damage after start until QUIET_MS pass without any. With needArea >= 0
 * the burst lasts at least until that area is damaged (a click repaints the
 * button at once, the work and the list's repaint come later). */
static struct Burst Settle(double start, int needArea, double timeoutMs) {
    struct Burst b = {-1, -1, -1, 0, 0};
    double deadline = start + timeoutMs;
    XEvent e;
    for (;;) {
        if (!NextEvent(&e, deadline)) {
            if (b.first < 0 || (needArea >= 0 && !(b.areas & (1 << needArea))))
                Fail("no repaint in time");
            return b;
        }
        if (e.type != damageEvent + XDamageNotify)
            continue;
        const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&e;
        const double t = NowMs() - start;
        if (b.first < 0)
            b.first = t;
        b.last = t;
        if (Overlaps(&d->area, kGridTop))
            b.lastList = t;
        ++b.rects;
        for (int a = 0; a < kAreas; ++a)
            if (Overlaps(&d->area, a))
                b.areas |= 1 << a;
        if (needArea < 0 || (b.areas & (1 << needArea)))
            deadline = NowMs() + QUIET_MS;
    }
}

/* Lets the window go quiet (no damage for quietMs), at most maxMs. */
static void Calm(double quietMs, double maxMs) {
    const double end = NowMs() + maxMs;
    double deadline = NowMs() + quietMs;
    XEvent e;
    while (NowMs() < end) {
        if (!NextEvent(&e, deadline < end ? deadline : end))
            return;
        if (e.type == damageEvent + XDamageNotify)
            deadline = NowMs() + quietMs;
    }
}

static void PrintAreas(const char* name, int areas) {
    printf("%s_areas ", name);
    for (int a = 0; a < kAreas; ++a)
        if (areas & (1 << a))
            printf("%s,", kAreaNames[a]);
    printf("\n");
}

/* Whether the filter edit shows a typed capital T: mostly light, with a
 * horizontal dark run (the cursor alone is one pixel wide). */
static int FilterShowsT(void) {
    XImage* image = XGetImage(dpy, mainWindow, kArea[kFilterEdit][0] + 2,
                              menuH + kArea[kFilterEdit][1] + 3, 40, 14, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int light = 0, longestRun = 0;
    for (int y = 0; y < image->height; ++y) {
        int run = 0;
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const int luma = (int)((p >> 16 & 255) * 3 + (p >> 8 & 255) * 6 + (p & 255)) / 10;
            if (luma > 200)
                ++light;
            run = luma < 110 ? run + 1 : 0;
            if (run > longestRun)
                longestRun = run;
        }
    }
    const int total = image->width * image->height;
    XDestroyImage(image);
    if (getenv("PROBE_DEBUG"))
        fprintf(stderr, "filter: light %d of %d, longest dark run %d\n", light, total, longestRun);
    return light * 2 > total && longestRun >= 4;
}

static long VmHwmKb(void) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)child);
    FILE* f = fopen(path, "r");
    long kb = -1;
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

/* Forks the program and waits for its main window; prints mapped_ms. */
static double StartProgram(const char* program) {
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    const double start = NowMs();
    child = fork();
    if (child < 0)
        Fail("fork");
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); /* never outlives the probe */
        execl(program, program, (char*)NULL);
        _exit(127);
    }
    const double deadline = start + 60000;
    XEvent e;
    while (!mainWindow) {
        if (!NextEvent(&e, deadline))
            Fail("no main window within 60 s");
        Window w = 0;
        if (e.type == CreateNotify && !e.xcreatewindow.override_redirect) {
            XSelectInput(dpy, e.xcreatewindow.window, StructureNotifyMask);
            w = e.xcreatewindow.window; /* it may be mapped already */
        } else if (e.type == MapNotify || e.type == ReparentNotify) {
            w = e.type == MapNotify ? e.xmap.window : e.xreparent.window;
        }
        if (w && IsMainWindow(w))
            mainWindow = w;
    }
    const double mapped = NowMs() - start;
    XSelectInput(dpy, root, NoEventMask);
    XSelectInput(dpy, mainWindow, StructureNotifyMask);
    XDamageCreate(dpy, mainWindow, XDamageReportRawRectangles);
    XSync(dpy, False);
    Locate();
    printf("mapped_ms %.1f\n", mapped);
    return start;
}

/* Types keys of the sequence over and over, each 150 ms after the last
 * (inside the cursor's blink interval, so the only damage is the key's),
 * and prints for each the time to its damage settled, or to the last
 * repaint of the list's upper rows with listOnly: "NAME_first" for the
 * first key, "NAME" for the others, with the first damage and the kind. */
static void TypeTimed(const char* name, const char* const* sequence, int length, int keys,
                      int listOnly) {
    char first[32];
    snprintf(first, sizeof first, "%s_first", name);
    for (int k = 0; k < keys; ++k) {
        const char* key = sequence[k % length];
        const double t0 = NowMs();
        Key(key);
        const struct Burst b = Settle(t0, -1, 60000);
        printf("%s %.2f %.2f %s\n", k == 0 ? first : name,
               listOnly && b.lastList >= 0 ? b.lastList : b.last, b.first,
               strcmp(key, "BackSpace") == 0 ? "backspace" : "letter");
        if (k == 0)
            PrintAreas(first, b.areas);
        const double pause = 150 - (NowMs() - t0);
        if (pause > 0)
            Calm(pause, pause);
    }
}

static void StopProgram(void) {
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    XCloseDisplay(dpy);
}

int main(int argc, char** argv) {
    if (argc < 3)
        Fail("usage: xdamage_probe ready|session|find PROGRAM [KEYS [ADDS]]");
    const int find = strcmp(argv[1], "find") == 0;
    const int session = find || strcmp(argv[1], "session") == 0;
    const int keys = argc > 3 ? atoi(argv[3]) : find ? 40 : 100;
    const int adds = argc > 4 ? atoi(argv[4]) : 10;
    setvbuf(stdout, NULL, _IOLBF, 0);
    dpy = XOpenDisplay(NULL);
    if (!dpy)
        Fail("no display");
    XSetErrorHandler(IgnoreErrors);
    int err, major, minor;
    if (!XDamageQueryExtension(dpy, &damageEvent, &err) ||
        !XTestQueryExtension(dpy, &err, &err, &major, &minor))
        Fail("no DAMAGE or XTEST extension");

    const double start = StartProgram(argv[2]);

    if (!session) {
        /* The key is typed as soon as the window is there and in its place
         * (the program centres it, frame included, once the window manager
         * has framed it). It is shown once the program has started enough
         * to take it. */
        double firstDamage = -1;
        XEvent e;
        const double placeDeadline = NowMs() + 5000;
        while (!Centred()) {
            if (NowMs() > placeDeadline)
                Fail("the window never came to the middle of the screen");
            if (NextEvent(&e, NowMs() + 1) && e.type == damageEvent + XDamageNotify &&
                firstDamage < 0)
                firstDamage = NowMs() - start;
        }
        printf("placed_ms %.1f\n", NowMs() - start);
        Click(kFilterEdit);
        AwaitFocus();
        printf("key_sent_ms %.1f\n", NowMs() - start);
        Key("t");
        const double deadline = NowMs() + 60000;
        for (;;) {
            if (!NextEvent(&e, deadline))
                Fail("the typed key never showed");
            if (e.type != damageEvent + XDamageNotify)
                continue;
            if (firstDamage < 0)
                firstDamage = NowMs() - start;
            if (Overlaps(&((XDamageNotifyEvent*)&e)->area, kFilterEdit) && FilterShowsT())
                break;
        }
        printf("first_paint_ms %.1f\n", firstDamage);
        printf("key_shown_ms %.1f\n", NowMs() - start);
    } else {
        struct Burst first = Settle(start, -1, 60000);
        printf("first_paint_ms %.1f\n", first.first);
        /* Start-up is over once the window has been still for a while. */
        Calm(300, 20000);
        printf("settled_ms %.1f\n", NowMs() - start);
        printf("vmhwm_startup_kb %ld\n", VmHwmKb());
        Click(kFilterEdit);
        AwaitFocus();
        Calm(100, 5000);
        if (find) {
            /* The find bar opens below the list with the focus in it. */
            ControlKey("f");
            Calm(300, 5000);
            /* A title's reading and a memo's word in Latin letters, each
             * typed and taken back letter by letter: every letter looks
             * through all the search texts or narrows the last search.
             * Timed to the last repaint of the list's upper rows: the find
             * field's clear button fades in and out over 160 ms as the
             * field fills and empties. */
            static const char* const kWords[] = {
                "y",         "o",         "z",         "o",         "r",
                "a",         "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                "BackSpace", "BackSpace", "c",         "a",         "p",
                "o",         "BackSpace", "BackSpace", "BackSpace", "BackSpace"};
            TypeTimed("find", kWords, sizeof kWords / sizeof kWords[0], keys, 1);
            Calm(600, 5000);
            printf("vmhwm_find_kb %ld\n", VmHwmKb());
            StopProgram();
            return 0;
        }
        /* Letters narrow the list, Backspace widens it again (to all rows
         * when the filter empties). */
        static const char* const kSequence[] = {"t",         "h",         "BackSpace", "BackSpace",
                                                "s",         "BackSpace", "m",         "i",
                                                "BackSpace", "BackSpace"};
        TypeTimed("key", kSequence, sizeof kSequence / sizeof kSequence[0], keys, 0);
        Calm(600, 5000);
        printf("vmhwm_keys_kb %ld\n", VmHwmKb());
        char title[32];
        for (int a = 0; a < adds; ++a) {
            /* A new record in the editor, not timed. */
            /* Clicks apart by more than the double-click time, so that none
             * is taken as the second of a double click. */
            Click(kNewRecord);
            Calm(450, 5000);
            Click(kArtistEdit);
            Type("bench");
            Key("Tab"); /* to the title */
            snprintf(title, sizeof title, "song%c%c", 'a' + a / 26, 'a' + a % 26);
            Type(title);
            Calm(450, 5000);
            PressArea(kAddSave);
            Calm(50, 1000); /* the button drawn pressed */
            const double t0 = NowMs();
            Release();
            const struct Burst b = Settle(t0, kGrid, 30000);
            printf("add %.2f %.2f\n", b.last, b.first);
            if (a == 0)
                PrintAreas("add_first", b.areas);
            Calm(300, 5000);
        }
        printf("vmhwm_kb %ld\n", VmHwmKb());
    }
    StopProgram();
    return 0;
}
