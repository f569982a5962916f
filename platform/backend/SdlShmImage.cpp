#include "platform/backend/SdlShmImage.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>

#include "platform/backend/ConnectionWatch.h"

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {
// Set by TrapErrors' handler: the server refused a request made while it was in place.
bool gRefused = false;

int NoteRefusal(Display*, XErrorEvent*) {
  gRefused = true;
  return 0;
}

// True when the requests that `make` sends are all carried out: the server is waited for, and a
// refusal is noted instead of ending the program (what the usual handler does).
template <class F>
bool TrapErrors(Display* display, F&& make) {
  XSync(display, False);
  gRefused = false;
  int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(NoteRefusal);
  make();
  XSync(display, False);
  XSetErrorHandler(before);
  return !gRefused;
}

// A segment of `bytes` shared with the server, which may write it only when `serverWrites`; false
// when the server refuses it (one on another machine). Gone once both sides have let go of it,
// however the program ends.
bool Share(Display* display, XShmSegmentInfo& segment, size_t bytes, bool serverWrites, bool& attached) {
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) return false;
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) return false;
  segment.readOnly = serverWrites ? False : True;
  if (!TrapErrors(display, [&] { XShmAttach(display, &segment); })) return false;
  attached = true;
  shmctl(segment.shmid, IPC_RMID, nullptr);
  return true;
}

void Unshare(XShmSegmentInfo& segment, bool attached) {
  if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
  if (segment.shmid >= 0 && !attached) shmctl(segment.shmid, IPC_RMID, nullptr);
}

// Sends what Xlib holds for the server. XFlush reads the connection afterwards as well, one more
// system call each frame, for events that the pump reads anyway.
void Send(Display* display) {
  LockDisplay(display);
  _XSend(display, nullptr, 0);
  UnlockDisplay(display);
}

}  // namespace

struct TSdlShmImage::TX11 {
  Display* Connection = nullptr;
  Window Target = 0;
  GC Context = nullptr;
  XImage* Image = nullptr;
  XShmSegmentInfo Segment{};
  bool Attached = false;
  std::vector<XRectangle> Clip;  // the last put's rectangles
  // The fence, in a segment of its own: the image's the server only reads.
  XShmSegmentInfo FenceSegment{};
  bool FenceAttached = false;
  Pixmap Fence = 0;
  GC FenceContext = nullptr;
  int32_t FenceBytes = 0;
  uint32_t FenceMask = 0;   // the bits of a put's number the fence holds; 0 while puts are reported
  uint32_t FenceCount = 0;  // the number of the last put, as the fence shows it once it is done
  bool FenceTried = false;
  // With the fence: what looks at the connection for the pump, and whether we waited for the server
  // since the pump last ran (Xlib then read what had come, and the connection holds it no more).
  std::unique_ptr<TConnectionWatch> Watch;
  bool Waited = false;

  TX11() {
    Segment.shmid = -1;
    FenceSegment.shmid = -1;
  }
  TX11(const TX11&) = delete;
  TX11& operator=(const TX11&) = delete;
  ~TX11() {
    Watch.reset();
    if (FenceContext) XFreeGC(Connection, FenceContext);
    if (Fence) XFreePixmap(Connection, Fence);
    // The server lets go of the memory before we do.
    if (FenceAttached) XShmDetach(Connection, &FenceSegment);
    if (Attached) XShmDetach(Connection, &Segment);
    if (Attached || FenceAttached) XSync(Connection, False);
    if (Context) XFreeGC(Connection, Context);
    if (Image) {
      Image->data = nullptr;  // the shared memory, not the image's own
      XDestroyImage(Image);
    }
    Unshare(Segment, Attached);
    Unshare(FenceSegment, FenceAttached);
  }

  // The fence's number now.
  [[nodiscard]] uint32_t FenceShows() const {
    const auto load = [](auto* pixel) {
      return uint32_t(std::atomic_ref(*pixel).load(std::memory_order_acquire));
    };
    void* pixel = FenceSegment.shmaddr;
    return (FenceBytes == 2 ? load(static_cast<uint16_t*>(pixel)) : load(static_cast<uint32_t*>(pixel))) &
           FenceMask;
  }

  // Has the server write the next number into the fence after what it was sent before.
  void WriteFence() {
    XSetForeground(Connection, FenceContext, ++FenceCount & FenceMask);
    XFillRectangle(Connection, Fence, FenceContext, 0, 0, 1, 1);
  }
  [[nodiscard]] bool FenceDone() const { return FenceShows() == (FenceCount & FenceMask); }

  // The fence, where the server shares pictures of the window's depth with us and writes them at
  // once, and where a write the server makes after reading the image is seen after those reads
  // (the x86 order; elsewhere a processor may show the write first). Made after the first frame
  // is on its way, as it waits for the server several times.
  void MakeFence() {
    FenceTried = true;
#if defined(__x86_64__) || defined(__i386__)
    const int depth = Image->depth, bitsPerPixel = Image->bits_per_pixel;
    int major = 0, minor = 0;
    Bool pictures = False;
    if (!XShmQueryVersion(Connection, &major, &minor, &pictures) || !pictures ||
        XShmPixmapFormat(Connection) != ZPixmap || (bitsPerPixel != 16 && bitsPerPixel != 32))
      return;
    if (!Share(Connection, FenceSegment, sizeof(uint32_t), true, FenceAttached)) return;
    if (!TrapErrors(Connection, [&] {
          Fence = XShmCreatePixmap(Connection, Target, FenceSegment.shmaddr, &FenceSegment, 1, 1,
                                   unsigned(depth));
        })) {
      Fence = 0;  // refused: nothing to free
      return;
    }
    FenceContext = XCreateGC(Connection, Fence, 0, nullptr);
    if (!FenceContext) return;
    FenceBytes = bitsPerPixel / 8;
    FenceMask = depth == 32 ? ~uint32_t(0) : (uint32_t(1) << depth) - 1;
    // A server that keeps its pictures elsewhere and writes them back later shows nothing yet.
    WriteFence();
    XSync(Connection, False);
    Waited = true;
    if (!FenceDone()) {
      FenceMask = 0;
      return;
    }
    Watch = TConnectionWatch::Start(ConnectionNumber(Connection));
#endif
  }
};

TSdlShmImage::TSdlShmImage(std::unique_ptr<TX11> x) : FX(std::move(x)) {}

TSdlShmImage::~TSdlShmImage() = default;

std::unique_ptr<TSdlShmImage> TSdlShmImage::Create(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<TX11>();
  x->Connection = info.info.x11.display;
  x->Target = info.info.x11.window;
  if (!XShmQueryExtension(x->Connection)) return nullptr;
  XWindowAttributes attributes;
  // Pixels of masked channels (SDL picks a direct-colour visual where the server has one, for its
  // gamma ramps).
  if (!XGetWindowAttributes(x->Connection, x->Target, &attributes) || !attributes.visual ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
    return nullptr;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width <= 0 || height <= 0) return nullptr;
  x->Image = XShmCreateImage(x->Connection, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                             &x->Segment, unsigned(width), unsigned(height));
  if (!x->Image) return nullptr;
  const XImage& image = *x->Image;
  // SDL's formats are masks of a pixel read as one number of the machine's order.
  const bool nativeOrder = (image.byte_order == LSBFirst) == (SDL_BYTEORDER == SDL_LIL_ENDIAN);
  const uint32_t red = uint32_t(attributes.visual->red_mask), green = uint32_t(attributes.visual->green_mask),
                 blue = uint32_t(attributes.visual->blue_mask);
  // In a visual of depth 32 the bits left over are alpha, written opaque.
  const uint32_t alpha = attributes.depth == 32 ? ~(red | green | blue) : 0;
  const uint32_t format = SDL_MasksToPixelFormatEnum(image.bits_per_pixel, red, green, blue, alpha);
  if (!nativeOrder || format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
  const size_t bytes = size_t(image.bytes_per_line) * size_t(image.height);
  // A server on another machine refuses the memory: SDL's own image serves there.
  if (!Share(x->Connection, x->Segment, bytes, false, x->Attached)) return nullptr;
  x->Image->data = x->Segment.shmaddr;
  x->Context = XCreateGC(x->Connection, x->Target, 0, nullptr);
  if (!x->Context) return nullptr;

  std::unique_ptr<TSdlShmImage> made(new TSdlShmImage(std::move(x)));
  made->FWidth = width;
  made->FHeight = height;
  made->FPitch = image.bytes_per_line;
  made->FFormat = format;
  return made;
}

uint8_t* TSdlShmImage::Pixels() {
  // The fence shows the last put's number, or the server's report of it has come in with the events
  // (read every frame); without either, the server is waited for.
  if (FPutPending && FX->FenceMask != 0) {
    if (!FX->FenceDone()) {
      XSync(FX->Connection, False);
      FX->Waited = true;
      // Done, and still not shown: this server writes its pictures late, and reports puts from now;
      // the pump then runs every frame, and the watch has nothing left to tell it.
      if (!FX->FenceDone()) {
        FX->FenceMask = 0;
        FX->Watch.reset();
      }
    }
  } else if (FPutPending && long(XLastKnownRequestProcessed(FX->Connection) - FLastPut) < 0) {
    XSync(FX->Connection, False);
  }
  FPutPending = false;
  return reinterpret_cast<uint8_t*>(FX->Image->data);
}

void TSdlShmImage::Put(const std::vector<TRect>& rects) {
  // One put of the rectangles' bounds, clipped to them: each request costs the server far more than
  // the rectangles in one.
  std::vector<XRectangle>& clip = FX->Clip;
  clip.clear();
  TRect bounds;
  for (const TRect& r : rects) {
    const TRect c = IntersectRect(r, Rect(0, 0, FWidth, FHeight));
    if (c.Left >= c.Right || c.Top >= c.Bottom) continue;
    bounds = clip.empty() ? c : UnionRect(bounds, c);
    clip.push_back(XRectangle{short(c.Left), short(c.Top), static_cast<unsigned short>(c.Width()),
                              static_cast<unsigned short>(c.Height())});
  }
  if (clip.empty()) return;
  XSetClipRectangles(FX->Connection, FX->Context, 0, 0, clip.data(), int(clip.size()), Unsorted);
  const bool fence = FX->FenceMask != 0;
  XShmPutImage(FX->Connection, FX->Target, FX->Context, FX->Image, bounds.Left, bounds.Top, bounds.Left,
               bounds.Top, unsigned(bounds.Width()), unsigned(bounds.Height()), fence ? False : True);
  FLastPut = XNextRequest(FX->Connection) - 1;
  if (fence) FX->WriteFence();
  FPutPending = true;
  Send(FX->Connection);
  if (!FX->FenceTried) FX->MakeFence();
}

bool TSdlShmImage::EventsWaiting() {
  if (FX->FenceMask == 0) return true;
  // What the thread saw come, or what Xlib read while we waited for the server or holds already. (The
  // layer under Xlib may also hold events read while SDL waited for a reply; the timed pump takes
  // those.)
  if (FX->Watch) return FX->Waited || FX->Watch->Noted() || XQLength(FX->Connection) > 0;
  // What Xlib and the layer under it hold, then what the socket has: read without waiting.
  return XEventsQueued(FX->Connection, QueuedAfterReading) > 0;
}

void TSdlShmImage::Pumped() {
  FX->Waited = false;
  if (FX->Watch) FX->Watch->Rearm();
}
