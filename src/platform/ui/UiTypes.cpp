// UI components: registration and small behaviours. Depends on: engine.
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LoadingProgress.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTypes.h"

namespace bw {

// The registered names are plain strings, independent of the C++ members: renaming a member leaves
// the name that the registry knows unchanged.
void Canvas::Register(TypeRegistry& r) {
  r.Add<Canvas>("Canvas")
      .EnumField("renderMode", &Canvas::renderMode,
                 {{"ScreenSpaceOverlay", CanvasMode::ScreenSpaceOverlay}, {"ScreenSpaceCamera", CanvasMode::ScreenSpaceCamera}})
      .Field("camera", &Canvas::camera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortOrder", &Canvas::sortOrder)
      .Field("referenceWidth", &Canvas::referenceWidth)
      .Field("referenceHeight", &Canvas::referenceHeight)
      .Field("portraitReferenceWidth", &Canvas::portraitReferenceWidth)
      .Field("portraitReferenceHeight", &Canvas::portraitReferenceHeight)
      .Field("minControlSize", &Canvas::minControlSize);
}

void UiRect::Register(TypeRegistry& r) {
  r.Add<UiRect>("UiRect")
      .Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("offsetMin", &UiRect::offsetMin)
      .Field("offsetMax", &UiRect::offsetMax)
      .Field("reserveTop", &UiRect::reserveTop)
      .Field("reserveBottom", &UiRect::reserveBottom)
      .Field("portrait", &UiRect::portrait)
      .Field("portraitAnchorMin", &UiRect::portraitAnchorMin)
      .Field("portraitAnchorMax", &UiRect::portraitAnchorMax)
      .Field("portraitOffsetMin", &UiRect::portraitOffsetMin)
      .Field("portraitOffsetMax", &UiRect::portraitOffsetMax);
}

// Takes the smaller of the two ratios so that neither side overflows: 1280x1024 against 1280x720
// gives min(1.0, 1.42), so 1.0, with spare height left over.
float Canvas::ScaleAt(int width, int height) const {
  const bool upright = PortraitAt(width, height);
  const float rw = upright ? portraitReferenceWidth : referenceWidth, rh = upright ? portraitReferenceHeight : referenceHeight;
  // A reference of zero or less falls back to 1280x720, keeping the divisors positive. Only the
  // wide pair can need this, since PortraitAt already demands positive portrait values.
  const float refW = rw > 0 ? rw : 1280.0f;
  const float refH = rh > 0 ? rh : 720.0f;
  return std::min(static_cast<float>(width) / refW, static_cast<float>(height) / refH);
}

Rect UiRect::Resolve(const Rect& outer, float scale, bool upright) const {
  Rect p = outer;
  // Each reserve is floored separately, so a negative one counts as none instead of cancelling the
  // other.
  const float keep = std::max(0.0f, reserveTop) + std::max(0.0f, reserveBottom);
  if (keep > 0.0f) {
    // With y up, only the bottom band moves the origin, while both bands cut the height: 600 high
    // with 50 on top and 100 below becomes y + 100 and 450 high.
    p.y += std::max(0.0f, reserveBottom);
    p.h = std::max(0.0f, p.h - keep);
  }
  // Anchors and offsets switch as one set; an element without its own upright arrangement keeps
  // the wide values even in an upright window.
  const bool own = upright && portrait;
  const Vec3& aMin = own ? portraitAnchorMin : anchorMin;
  const Vec3& aMax = own ? portraitAnchorMax : anchorMax;
  const Vec3& oMin = own ? portraitOffsetMin : offsetMin;
  const Vec3& oMax = own ? portraitOffsetMax : offsetMax;
  // The parent is already in window pixels, so only the offsets are scaled. For a parent at x 0,
  // 1000 wide, with both x anchors 0.5, offsets -100 and 100 and scale 1.5, the edges are 350 and
  // 650.
  const float x0 = p.x + p.w * aMin.x + oMin.x * scale;
  const float y0 = p.y + p.h * aMin.y + oMin.y * scale;
  const float x1 = p.x + p.w * aMax.x + oMax.x * scale;
  const float y1 = p.y + p.h * aMax.y + oMax.y * scale;
  // Edges that cross give a size of zero, never a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Image::Register(TypeRegistry& r) {
  r.Add<Image>("Image")
      .Field("color", &Image::color)
      .Field("alpha", &Image::alpha)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("picture", &Image::picture);
}

void FillImage::SetFillAmount(float f) { fill_ = std::clamp(f, 0.0f, 1.0f); }

void FillImage::Register(TypeRegistry& r) {
  r.Add<FillImage>("FillImage")
      .Field("fillAmount", &FillImage::fill_)
      .Field("color", &FillImage::color)
      .Field("alpha", &FillImage::alpha)
      .Field("backColor", &FillImage::backColor)
      .Field("backAlpha", &FillImage::backAlpha);
}

void Label::Register(TypeRegistry& r) {
  r.Add<Label>("Label")
      .Field("text", &Label::text)
      .Field("fontSize", &Label::fontSize)
      .Field("color", &Label::color)
      .Field("alpha", &Label::alpha)
      .Field("bold", &Label::bold)
      .EnumField("align", &Label::align, {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
}

void Button::Register(TypeRegistry& r) {
  r.Add<Button>("Button")
      .Field("onClick", &Button::onClick)
      .Field("interactable", &Button::interactable)
      .Field("color", &Button::color)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("hotkey", &Button::hotkey)
      .Op("Press", &Button::Press);
}

// Names are resolved afresh on every call, so the binding follows components added or removed
// since the last press.
void CallBound(const CallBinding& b) {
  SceneObject& target = *b.target;
  const TypeInfo* t = TypeRegistry::Global().Find(b.component);
  if (!t) throw MissingError("unknown component type '" + b.component + "'");
  Component* best = nullptr;
  for (const auto& c : target.components())
    if (c->type() && c->type()->IsA(*t) && (!best || c->sequence() > best->sequence())) best = c.get();
  if (!best) throw MissingError("object '" + target.path() + "' has no component " + b.component);
  const OpInfo* op = t->FindOp(b.operation);
  if (!op) throw MissingError(b.component + " has no operation '" + b.operation + "'");
  op->invoke(*best, b.args);
}

// True means the press was accepted, not that the bound operation succeeded. A button with nothing
// bound returns false and shows no pressed look.
bool Button::Press() {
  if (!interactable || !gameObject().activeInHierarchy() || !onClick.bound()) return false;
  // Set before the call, so the pressed look shows even when the operation fails. It lasts until
  // the eighth OnUpdate from here; another press restarts the count at 8 rather than adding to it.
  pressedFrames_ = 8;
  Engine::Current().CallSafely(*this, "onClick", [this] { CallBound(onClick); });
  return true;
}

void Button::OnUpdate() {
  if (pressedFrames_ > 0) --pressedFrames_;
}

void RegisterUiTypes(TypeRegistry& r) {
  Canvas::Register(r);
  LoadingProgress::Register(r);
  UiRect::Register(r);
  Image::Register(r);
  FillImage::Register(r);
  Label::Register(r);
  Button::Register(r);
}

}  // namespace bw
