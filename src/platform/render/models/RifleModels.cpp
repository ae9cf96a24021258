// Rifle construction. Shared parts (barrels, scopes, stocks) are small helpers; each rifle picks
// and sizes them so the seven read differently even as dark shapes against the sky.
#include "platform/render/models/RifleModels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {
namespace {

using namespace palette;

glm::mat4 T(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 Rx(float d) { return glm::rotate(glm::mat4(1.0f), glm::radians(d), {1, 0, 0}); }
glm::mat4 Rz(float d) { return glm::rotate(glm::mat4(1.0f), glm::radians(d), {0, 0, 1}); }

// A round part along Z from z0 (rear) to z1 (front, more negative).
void Tube(MeshBuilder& b, float r0, float r1, float z0, float z1, float y, const glm::vec3& c,
          int seg = 8, float x = 0.0f) {
  const float len = z0 - z1;
  // Frustum stands on +Y; turning -90 about X sends +Y to -Z (towards the muzzle).
  b.Frustum(r0, r1, len, seg, c, T({x, y, (z0 + z1) * 0.5f}) * Rx(-90.0f));
}

// A box spanning z0..z1 (rear to front) with the given height and width, centred at y.
void Slab(MeshBuilder& b, float z0, float z1, float y, float h, float w, const glm::vec3& c,
          float pitch = 0.0f, float x = 0.0f) {
  b.Box({w, h, z0 - z1}, c, T({x, y, (z0 + z1) * 0.5f}) * Rx(pitch));
}

void Scope(MeshBuilder& b, float z0, float z1, float y, float tube, float objective, bool turrets) {
  const float len = z0 - z1;
  Tube(b, tube * 1.5f, tube, z0, z0 - len * 0.18f, y, kBlued, 10);              // eyepiece
  Tube(b, tube, tube, z0 - len * 0.18f, z1 + len * 0.25f, y, kBlued, 10);      // main tube
  Tube(b, tube, objective, z1 + len * 0.25f, z1 + len * 0.05f, y, kBlued, 10);  // bell
  Tube(b, objective, objective, z1 + len * 0.05f, z1, y, kBlued, 10);
  for (float z : {z0 - len * 0.25f, z1 + len * 0.35f}) {
    Slab(b, z + 0.012f, z - 0.012f, y - tube - 0.008f, 0.02f, tube * 1.6f, kSteel * 0.5f);  // rings
  }
  if (turrets) {
    b.Cylinder(tube * 0.7f, tube * 1.2f, 8, kBlued, T({0.0f, y + tube * 1.3f, (z0 + z1) * 0.5f}));
    b.Cylinder(tube * 0.7f, tube * 1.2f, 8, kBlued,
               T({tube * 1.3f, y, (z0 + z1) * 0.5f}) * Rz(90.0f));
  }
}

// A scope for the catalogue's magnification: more power, a longer tube and a wider bell.
void PoweredScope(MeshBuilder& b, RifleKind kind, float rear, float y, bool turrets) {
  const float mag = RifleMagnification(kind);
  const float len = 0.2f + 0.03f * mag;
  Scope(b, rear, rear - len, y, 0.012f + 0.0008f * mag, 0.015f + 0.0028f * mag, turrets);
}

void Butt(MeshBuilder& b, const glm::vec3& wood, float drop, float len, bool pad) {
  // One deep slab tipped so the heel sits lower than the wrist, the way a stock drops to the
  // shoulder; a recoil pad caps it.
  const float tilt = 4.0f + drop * 100.0f;
  Slab(b, 0.06f + len, 0.06f, -0.04f - drop * 0.5f, 0.1f, 0.042f, wood, tilt);
  if (pad) {
    Slab(b, 0.075f + len, 0.06f + len, -0.04f - drop * 0.5f - len * 0.5f * std::sin(glm::radians(tilt)), 0.105f,
         0.044f, glm::vec3(0.06f), tilt);
  }
}

MeshData Ranger() {
  MeshBuilder b;
  Butt(b, kWalnut, 0.03f, 0.26f, true);
  Slab(b, 0.08f, -0.02f, -0.02f, 0.06f, 0.038f, kWalnut, 18.0f);     // wrist
  Slab(b, -0.02f, -0.38f, 0.0f, 0.05f, 0.042f, kWalnut);             // forend
  Slab(b, 0.02f, -0.12f, 0.022f, 0.035f, 0.032f, kBlued);            // receiver
  Tube(b, 0.011f, 0.008f, -0.12f, -0.72f, 0.025f, kBlued);           // barrel
  b.Cylinder(0.004f, 0.05f, 6, kSteel, T({0.03f, 0.025f, -0.02f}) * Rz(90.0f));  // bolt handle
  b.Sphere(0.008f, 6, 4, kSteel, T({0.055f, 0.022f, -0.02f}));
  Slab(b, 0.0f, -0.05f, -0.045f, 0.008f, 0.012f, kBlued);            // trigger guard
  PoweredScope(b, RifleKind::Ranger, 0.05f, 0.075f, false);
  return b.Build();
}

MeshData Lever() {
  MeshBuilder b;
  Butt(b, kWalnut * 1.1f, 0.015f, 0.28f, false);
  Slab(b, 0.36f, 0.34f, -0.05f, 0.13f, 0.043f, kBrass * 0.7f);        // brass butt plate
  Slab(b, 0.08f, -0.01f, -0.015f, 0.05f, 0.036f, kWalnut * 1.1f, 12.0f);
  Slab(b, 0.02f, -0.13f, 0.012f, 0.06f, 0.034f, kBrass * 0.85f);      // brass receiver
  Slab(b, -0.13f, -0.36f, 0.0f, 0.04f, 0.036f, kWalnut * 1.1f);       // forend
  Tube(b, 0.011f, 0.011f, -0.13f, -0.68f, 0.028f, kBlued, 8);          // octagonal barrel
  Tube(b, 0.008f, 0.008f, -0.13f, -0.64f, 0.006f, kBlued, 8);          // tube magazine
  // Lever loop under the wrist.
  Slab(b, 0.06f, -0.06f, -0.06f, 0.01f, 0.012f, kBlued);
  Slab(b, 0.06f, 0.045f, -0.04f, 0.05f, 0.012f, kBlued);
  Slab(b, -0.045f, -0.06f, -0.04f, 0.05f, 0.012f, kBlued);
  Slab(b, -0.64f, -0.655f, 0.045f, 0.012f, 0.004f, kSteel);           // front sight
  PoweredScope(b, RifleKind::Lever, 0.04f, 0.07f, false);              // on a side-saddle mount
  Slab(b, 0.0f, -0.12f, 0.048f, 0.012f, 0.02f, kBlued);
  return b.Build();
}

MeshData Marksman() {
  MeshBuilder b;
  Slab(b, 0.36f, 0.06f, -0.03f, 0.11f, 0.04f, kSynthetic, -4.0f);     // butt
  Slab(b, 0.38f, 0.36f, -0.035f, 0.12f, 0.044f, glm::vec3(0.05f));
  Slab(b, 0.05f, 0.01f, -0.07f, 0.11f, 0.032f, kSynthetic, -18.0f);   // pistol grip
  Slab(b, 0.07f, -0.16f, 0.015f, 0.06f, 0.044f, kSynthetic * 1.2f);   // receiver
  Slab(b, -0.03f, -0.1f, -0.055f, 0.1f, 0.03f, kBlued, 10.0f);        // box magazine
  Slab(b, -0.16f, -0.42f, 0.012f, 0.055f, 0.05f, kSynthetic);         // handguard
  Slab(b, 0.05f, -0.4f, 0.05f, 0.01f, 0.022f, kBlued);                // top rail
  Tube(b, 0.01f, 0.01f, -0.42f, -0.62f, 0.02f, kBlued);
  Tube(b, 0.016f, 0.016f, -0.62f, -0.67f, 0.02f, kSteel * 0.6f, 6);   // muzzle brake
  PoweredScope(b, RifleKind::Marksman, 0.02f, 0.078f, true);
  return b.Build();
}

MeshData Magnum() {
  MeshBuilder b;
  Butt(b, kWalnutDark, 0.035f, 0.27f, true);
  Slab(b, 0.3f, 0.12f, 0.028f, 0.04f, 0.046f, kWalnutDark, -4.0f);    // raised cheek piece
  Slab(b, 0.08f, -0.02f, -0.02f, 0.065f, 0.04f, kWalnutDark, 18.0f);
  Slab(b, -0.02f, -0.42f, -0.002f, 0.058f, 0.046f, kWalnutDark);
  Slab(b, -0.4f, -0.43f, -0.002f, 0.058f, 0.047f, glm::vec3(0.08f));  // forend tip
  Slab(b, 0.02f, -0.13f, 0.024f, 0.04f, 0.034f, kBlued);
  Tube(b, 0.014f, 0.011f, -0.13f, -0.86f, 0.027f, kBlued);            // long heavy barrel
  b.Cylinder(0.004f, 0.055f, 6, kSteel, T({0.032f, 0.027f, -0.02f}) * Rz(90.0f));
  b.Sphere(0.009f, 6, 4, kSteel, T({0.06f, 0.024f, -0.02f}));
  PoweredScope(b, RifleKind::Magnum, 0.06f, 0.085f, true);
  return b.Build();
}

MeshData Double() {
  MeshBuilder b;
  Butt(b, kWalnut, 0.04f, 0.27f, false);
  Slab(b, 0.07f, -0.03f, -0.02f, 0.05f, 0.036f, kWalnut, 16.0f);      // straight-hand wrist
  Slab(b, -0.03f, -0.13f, 0.008f, 0.06f, 0.05f, kSteel * 0.85f);      // action
  for (float x : {-0.012f, 0.012f}) Tube(b, 0.012f, 0.011f, -0.13f, -0.64f, 0.02f, kBlued, 8, x);
  Slab(b, -0.13f, -0.63f, 0.034f, 0.006f, 0.01f, kBlued);             // rib
  Slab(b, -0.15f, -0.36f, -0.005f, 0.03f, 0.04f, kWalnut);            // splinter forend
  b.Sphere(0.004f, 4, 3, kBrass, T({0.0f, 0.04f, -0.63f}));            // bead
  b.Cylinder(0.004f, 0.04f, 5, kSteel, T({0.0f, 0.042f, -0.01f}) * Rx(-60.0f));  // top lever
  // A big-game double wears its scope in claw mounts, well up over the rib.
  PoweredScope(b, RifleKind::Double, 0.03f, 0.09f, false);
  for (float z : {-0.02f, -0.2f}) Slab(b, z, z - 0.02f, 0.055f, 0.04f, 0.012f, kSteel * 0.5f);
  return b.Build();
}

MeshData Carbine() {
  MeshBuilder b;
  // Thumbhole stock: upper and lower bars joined at the butt, leaving a gap for the hand.
  Slab(b, 0.32f, 0.04f, 0.0f, 0.035f, 0.04f, kOlive, -3.0f);
  Slab(b, 0.32f, 0.12f, -0.09f, 0.035f, 0.04f, kOlive, 4.0f);
  Slab(b, 0.34f, 0.29f, -0.045f, 0.14f, 0.042f, kOlive);
  Slab(b, 0.36f, 0.34f, -0.045f, 0.14f, 0.044f, glm::vec3(0.06f));
  Slab(b, 0.13f, 0.03f, -0.06f, 0.08f, 0.036f, kOlive, -25.0f);       // grip
  Slab(b, 0.04f, -0.1f, 0.018f, 0.045f, 0.034f, kBlued);
  Slab(b, -0.1f, -0.3f, 0.005f, 0.045f, 0.044f, kOlive);              // short forend
  for (int i = 0; i < 4; ++i) {
    const float z = -0.13f - i * 0.045f;
    Slab(b, z, z - 0.015f, -0.02f, 0.01f, 0.046f, kOlive * 0.7f);     // grip ridges
  }
  Tube(b, 0.011f, 0.01f, -0.1f, -0.46f, 0.022f, kBlued);
  PoweredScope(b, RifleKind::Carbine, 0.03f, 0.065f, false);          // a short low-power scope
  return b.Build();
}

MeshData Precision() {
  MeshBuilder b;
  // Skeleton chassis: top and bottom bars, a strut, a pad and a monopod stub.
  Slab(b, 0.38f, 0.06f, 0.0f, 0.03f, 0.036f, kSynthetic);
  Slab(b, 0.38f, 0.2f, -0.1f, 0.02f, 0.03f, kSynthetic);
  Slab(b, 0.24f, 0.2f, -0.05f, 0.1f, 0.03f, kSynthetic);
  Slab(b, 0.4f, 0.38f, -0.04f, 0.15f, 0.044f, glm::vec3(0.05f));
  Slab(b, 0.3f, 0.14f, 0.035f, 0.03f, 0.04f, kOlive);                 // cheek rest
  Slab(b, 0.06f, 0.02f, -0.065f, 0.1f, 0.032f, kSynthetic, -12.0f);   // vertical grip
  Slab(b, 0.05f, -0.14f, 0.018f, 0.055f, 0.05f, kOlive);              // chassis body
  Slab(b, -0.02f, -0.08f, -0.035f, 0.06f, 0.026f, kBlued);            // short magazine
  Slab(b, -0.14f, -0.44f, 0.01f, 0.05f, 0.052f, kOlive);              // free-float tube
  Tube(b, 0.013f, 0.012f, -0.44f, -0.7f, 0.02f, kBlued);
  Tube(b, 0.02f, 0.02f, -0.7f, -0.86f, 0.02f, kSynthetic, 10);        // suppressor
  PoweredScope(b, RifleKind::Precision, 0.08f, 0.085f, true);
  for (float side : {-1.0f, 1.0f}) {                                   // bipod legs
    b.Cylinder(0.005f, 0.2f, 5, kSteel * 0.6f,
               T({side * 0.035f, -0.08f, -0.4f}) * Rz(side * -18.0f) * Rx(-12.0f));
  }
  return b.Build();
}

}  // namespace

MeshData BuildRifle(RifleKind kind) {
  switch (kind) {
    case RifleKind::Ranger: return Ranger();
    case RifleKind::Lever: return Lever();
    case RifleKind::Marksman: return Marksman();
    case RifleKind::Magnum: return Magnum();
    case RifleKind::Double: return Double();
    case RifleKind::Carbine: return Carbine();
    case RifleKind::Precision: return Precision();
  }
  throw std::invalid_argument("BuildRifle: unknown rifle");
}

namespace {
// The shop's catalogue, as the models need it: each rifle's name and its zoomed field of view
// (degrees). A test of the app holds it to the kit's catalogue.
struct Listing {
  const char* name;
  float zoomFov;
};
constexpr std::array<Listing, 7> kListings{{{"Fieldcraft 22", 30.0f},
                                            {"Ridgeback 243", 26.0f},
                                            {"Alder 270", 22.0f},
                                            {"Stag 308", 19.0f},
                                            {"Highland 7mm", 16.0f},
                                            {"Grizzly 300", 13.0f},
                                            {"Monarch 338", 10.0f}}};

const Listing& ListingOf(RifleKind kind) {
  for (std::size_t i = 0; i < kAllRifles.size(); ++i)
    if (kAllRifles[i] == kind) return kListings[i];
  throw std::invalid_argument("RifleModels: unknown rifle");
}
}  // namespace

std::string_view RifleName(RifleKind kind) { return ListingOf(kind).name; }

float RifleMagnification(RifleKind kind) { return 60.0f / ListingOf(kind).zoomFov; }

glm::mat4 RifleViewTransform(float aimed) {
  const float k = std::clamp(aimed, 0.0f, 1.0f);
  const glm::vec3 hip(0.2f, -0.22f, -0.5f), eye(0.0f, -0.085f, -0.42f);
  glm::mat4 m = T(glm::mix(hip, eye, k));
  // At the hip the rifle is turned a little inwards and down, as it is carried.
  m = glm::rotate(m, glm::radians((1.0f - k) * 4.0f), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians((1.0f - k) * 2.0f), glm::vec3(1, 0, 0));
  return m;
}

}  // namespace bw::render::models
