// The visible UI elements: a solid or rounded Image, a FillImage whose fill amount the game
// drains (the time bar), and a Label of text.
// Depends on: engine Component, Math.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {

class TypeRegistry;

enum class TextAlign { Left, Center, Right };

class Image : public Component {
 public:
  static void Register(TypeRegistry& r);
  Vec3 color{1.0f};
  float alpha = 1.0f;
  float cornerRadius = 0.0f;
  // A named procedural picture drawn instead of a flat colour ("scope", "lock", "coin"...).
  std::string picture;
};

class FillImage : public Component {
 public:
  static void Register(TypeRegistry& r);
  // Clamped on reading as well, because scene files and scripted runs write the field directly.
  float fillAmount() const { return fill_ >= 1.0f ? 1.0f : (fill_ > 0.0f ? fill_ : 0.0f); }
  // The image keeps its fill inside 0..1, whatever it is given.
  void SetFillAmount(float f);
  Vec3 color{1.0f};
  float alpha = 1.0f;
  Vec3 backColor{0.1f, 0.1f, 0.1f};
  float backAlpha = 0.6f;

 private:
  float fill_ = 1.0f;
};

class Label : public Component {
 public:
  static void Register(TypeRegistry& r);
  std::string text;
  float fontSize = 28.0f;
  Vec3 color{1.0f};
  float alpha = 1.0f;
  bool bold = false;
  TextAlign align = TextAlign::Center;
};

}  // namespace bw
