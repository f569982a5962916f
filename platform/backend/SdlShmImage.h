#pragma once
// The window's image in memory shared with the X server, for the SDL backend's X11 driver. SDL's
// own window image waits for the server after every frame (a round trip each frame, which costs the
// game and the server more than the frame's changes do). This one sends the changed rectangles and
// goes on, and the image is written again only once the server has read them (or, when that is not
// known yet, after waiting for the server).
//
// How it knows: after each put the server writes the put's number into a one-pixel picture in
// memory shared with us (a fence). Requests are carried out in order, so once that number shows
// the put is done, and the server has sent nothing to say so: the connection carries only input
// and window events, and SDL's pump need not look at it when nothing came. Where the server shares
// no pictures (or writes them late, or the processor may make a later write seen before earlier
// reads), it reports each put with an event instead, read with the other events.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

class TSdlShmImage {
 public:
  // An image of the window's size; nullptr where the window is not an X11 one, or its server
  // cannot share memory with us (a remote display) or shows no format of ours.
  [[nodiscard]] static std::unique_ptr<TSdlShmImage> Create(SDL_Window* window);
  TSdlShmImage(const TSdlShmImage&) = delete;
  TSdlShmImage& operator=(const TSdlShmImage&) = delete;
  ~TSdlShmImage();

  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  [[nodiscard]] int32_t Pitch() const { return FPitch; }
  // The image's format as SDL names it (SDL_PIXELFORMAT_...).
  [[nodiscard]] uint32_t Format() const { return FFormat; }
  // The pixels, once the server has read what was put last: before writing them, always ask here.
  [[nodiscard]] uint8_t* Pixels();
  // Sends the rectangles of the image to the window, as one put clipped to them.
  void Put(const std::vector<TRect>& rects);
  // Whether SDL's pump may find anything on the connection: events the server sent, as a watch on
  // the connection noted them (or, without one, read here without waiting). Always true where puts
  // are reported with events, which the pump takes in.
  [[nodiscard]] bool EventsWaiting();
  // SDL's pump has read the connection.
  void Pumped();

 private:
  struct TX11;
  explicit TSdlShmImage(std::unique_ptr<TX11> x);

  std::unique_ptr<TX11> FX;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FPitch = 0;
  uint32_t FFormat = 0;
  // The request number of the last put, while the server may still be reading it: it has read the
  // image once it has answered that request (numbers compared as they wrap).
  unsigned long FLastPut = 0;
  bool FPutPending = false;
};
