// SDL events into the input state: keys (repeats ignored), mouse motion and clicks in drawable
// pixels on a high-DPI window, made-up mouse events from touches ignored, fingers to pixels
// with their motion summed, a finger first seen moving counted as put down, and the order of
// what the app must act on.
// Depends on: app DesktopInput, SDL2 event structs (no window, no SDL_Init).
#include "app/DesktopInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace bw {
namespace {

// A window of 640 x 360 points drawn at 1280 x 720 pixels.
const DesktopScreen kScreen{{640, 360}, {1280, 720}};

// The event is zeroed first, so fields a test does not set hold no leftovers. Only the key symbol
// is filled in, not the scancode.
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// x and y are window points, not drawable pixels. The default `which` of 0 stands for a real
// mouse, while SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the points used for the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Runs each event through ApplyDesktopEvent against one lasting state and list. Nothing here
// empties `out`, so its sizes and indexes count from the start of the test, even across
// BeginFrame, which is called on `in` alone.
struct Feed {
  InputState in;
  std::vector<DesktopEvent> out;
  void operator()(const SDL_Event& e) { ApplyDesktopEvent(e, kScreen, in, out); }
};

TEST(DesktopInput, KeysAreHeldPressedAndReleasedRepeatsIgnored) {
  Feed f;
  f(Key(SDL_KEYDOWN, SDLK_w));
  f(Key(SDL_KEYDOWN, SDLK_w, true));
  f(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  EXPECT_TRUE(f.in.KeyHeld("W"));
  EXPECT_TRUE(f.in.KeyPressed("Escape"));
  ASSERT_EQ(f.out.size(), 2u) << "the repeat is not a second press";
  EXPECT_EQ(f.out[0].key, "W");
  EXPECT_EQ(f.out[1].key, "Escape");
  // A new frame forgets the presses but not the held keys, which is why Escape, never released
  // here, ends up held and no longer pressed.
  f.in.BeginFrame();
  f(Key(SDL_KEYUP, SDLK_w));
  EXPECT_FALSE(f.in.KeyHeld("W"));
  EXPECT_TRUE(f.in.KeyHeld("Escape")) << "held keys stay held across frames";
  EXPECT_FALSE(f.in.KeyPressed("Escape"));
}

TEST(DesktopInput, MouseInDrawablePixelsTouchMadeEventsIgnored) {
  Feed f;
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 100;
  m.motion.y = 50;
  m.motion.xrel = 3;
  m.motion.yrel = -2;
  // The same event goes in twice to tell position from motion. Position is absolute and scaled by
  // 1280/640 = 2, so x is 200 both times; motion is summed and not scaled, so 3 + 3 gives 6, not
  // 12.
  f(m);
  f(m);
  EXPECT_FLOAT_EQ(f.in.pointerX, 200);
  EXPECT_FLOAT_EQ(f.in.pointerY, 100);
  EXPECT_FLOAT_EQ(f.in.mouseDX, 6) << "motion adds up over the frame";
  EXPECT_FLOAT_EQ(f.in.mouseDY, -4);
  f(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 180));
  // The right press reaches the button state but adds nothing to `out`, so the list still has one
  // entry after three presses.
  f(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 320, 180));
  f(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(f.in.MouseHeld(MouseButton::Left));
  EXPECT_TRUE(f.in.MousePressed(MouseButton::Right));
  ASSERT_EQ(f.out.size(), 1u) << "only the real left press is a click";
  EXPECT_EQ(f.out[0].kind, DesktopEvent::Kind::MouseDown);
  EXPECT_EQ(f.out[0].at, glm::vec2(640, 360));
  // No BeginFrame comes between press and release, so Left is no longer held but still counts as
  // pressed.
  f(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 180));
  ASSERT_EQ(f.out.size(), 2u);
  EXPECT_EQ(f.out[1].kind, DesktopEvent::Kind::MouseUp) << "a button acts when the press is let go";
  EXPECT_EQ(f.out[1].at, glm::vec2(640, 360));
  EXPECT_FALSE(f.in.MouseHeld(MouseButton::Left));
  EXPECT_TRUE(f.in.MousePressed(MouseButton::Left)) << "a click within one frame still counts";
}

TEST(DesktopInput, FingersBecomeTouchPointsInPixels) {
  Feed f;
  // 0.25 of 1280 is x 320 and 0.5 of 720 is y 360. The move to 0.30 reaches x 384, so dx is 384 -
  // 320 = 64.
  f(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
  f(Finger(SDL_FINGERMOTION, 7, 0.30f, 0.5f));
  f(Finger(SDL_FINGERMOTION, 9, 0.75f, 0.25f));  // its down went elsewhere
  ASSERT_EQ(f.in.touches.size(), 2u);
  // This reference points into the vector, so it is used only until the next BeginFrame or event,
  // which may change the vector; the later checks index `touches` afresh.
  const TouchPoint& a = f.in.touches[0];
  EXPECT_EQ(a.id, 7);
  EXPECT_FLOAT_EQ(a.x, 384);
  EXPECT_FLOAT_EQ(a.y, 360) << "top-left origin, drawable pixels";
  EXPECT_FLOAT_EQ(a.dx, 64);
  EXPECT_TRUE(a.began);
  EXPECT_TRUE(f.in.touches[1].began);
  EXPECT_FLOAT_EQ(f.in.touches[1].dx, 0) << "a finger first seen has not moved yet";
  ASSERT_EQ(f.out.size(), 2u);
  EXPECT_EQ(f.out[0].kind, DesktopEvent::Kind::TouchDown);
  EXPECT_EQ(f.out[0].at, glm::vec2(320, 360)) << "the tap lands where the finger went down";
  // The finger stays in the list over this frame change with `began` cleared. Its lift then only
  // marks it ended, so game code can still see it during that frame.
  f.in.BeginFrame();
  f(Finger(SDL_FINGERUP, 7, 0.30f, 0.5f));
  ASSERT_EQ(f.out.size(), 3u);
  EXPECT_EQ(f.out[2].kind, DesktopEvent::Kind::TouchUp);
  EXPECT_EQ(f.out[2].finger, 7);
  EXPECT_EQ(f.out[2].at, glm::vec2(384, 360)) << "the lift is where the finger left the glass";
  EXPECT_EQ(f.out[0].finger, 7);
  EXPECT_TRUE(f.in.touches[0].ended);
  EXPECT_FALSE(f.in.touches[0].began);
  // This second frame change drops finger 7, and finger 9, which was never lifted, moves from
  // index 1 to index 0.
  f.in.BeginFrame();
  ASSERT_EQ(f.in.touches.size(), 1u) << "a lifted finger goes at the next frame";
  EXPECT_EQ(f.in.touches[0].id, 9);
}

TEST(DesktopInput, QuitAndFocusComeBackInOrder) {
  Feed f;
  // Focus changes arrive as one SDL event type with a subtype, so the same struct is sent twice
  // with only window.event altered.
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  f(w);
  w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  f(w);
  SDL_Event q{};
  q.type = SDL_QUIT;
  f(q);
  ASSERT_EQ(f.out.size(), 3u);
  EXPECT_EQ(f.out[0].kind, DesktopEvent::Kind::FocusLost);
  EXPECT_EQ(f.out[1].kind, DesktopEvent::Kind::FocusGained);
  EXPECT_EQ(f.out[2].kind, DesktopEvent::Kind::Quit);
}

}  // namespace
}  // namespace bw
