#include "platform/backend/SdlShmImage.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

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
}  // namespace

struct TSdlShmImage::TX11 {
  Display* Connection = nullptr;
  Window Target = 0;
  GC Context = nullptr;
  XImage* Image = nullptr;
  XShmSegmentInfo Segment{};
  bool Attached = false;
  std::vector<XRectangle> Clip;  // the last put's rectangles

  TX11() { Segment.shmid = -1; }
  TX11(const TX11&) = delete;
  TX11& operator=(const TX11&) = delete;
  ~TX11() {
    // The server lets go of the memory before we do.
    if (Attached) {
      XShmDetach(Connection, &Segment);
      XSync(Connection, False);
    }
    if (Context) XFreeGC(Connection, Context);
    if (Image) {
      Image->data = nullptr;  // the shared memory, not the image's own
      XDestroyImage(Image);
    }
    if (Segment.shmaddr && Segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(Segment.shmaddr);
    if (Segment.shmid >= 0 && !Attached) shmctl(Segment.shmid, IPC_RMID, nullptr);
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
  x->Segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (x->Segment.shmid < 0) return nullptr;
  x->Segment.shmaddr = static_cast<char*>(shmat(x->Segment.shmid, nullptr, 0));
  if (x->Segment.shmaddr == reinterpret_cast<char*>(-1)) return nullptr;
  x->Segment.readOnly = True;  // the server only reads it
  x->Image->data = x->Segment.shmaddr;
  // A server on another machine refuses the memory: SDL's own image serves there.
  if (!TrapErrors(x->Connection, [&] { XShmAttach(x->Connection, &x->Segment); })) return nullptr;
  x->Attached = true;
  // Gone once both sides have let go of it, however the program ends.
  shmctl(x->Segment.shmid, IPC_RMID, nullptr);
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
  // The server's report of the last put has come in with the events (read every frame); without
  // it, the server is waited for.
  if (FPutPending && long(XLastKnownRequestProcessed(FX->Connection) - FLastPut) < 0)
    XSync(FX->Connection, False);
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
  XShmPutImage(FX->Connection, FX->Target, FX->Context, FX->Image, bounds.Left, bounds.Top, bounds.Left,
               bounds.Top, unsigned(bounds.Width()), unsigned(bounds.Height()), True);
  FLastPut = XNextRequest(FX->Connection) - 1;
  FPutPending = true;
  XFlush(FX->Connection);
}
