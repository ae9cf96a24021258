// Skinned animal meshes. Each piece is a tube lofted through cross-sections (a centre, a frame
// from the curve's direction, two radii and bone weights) and closed with a pole at each end, so
// the whole animal is a set of closed surfaces. Normals come from the finished surface; colours
// are painted afterwards from where a vertex sits and which way it faces.
#include "platform/render/models/AnimalBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {
namespace {

using palette::Mix;

constexpr float kPi = 3.14159265f;

enum class Piece : std::uint8_t { Body, Leg, Ear, Tail, Eye, Antler, Tusk };

using Weights = std::vector<std::pair<int, float>>;

struct Section {
  glm::vec3 centre;
  float rx, ry;      // across (side) and along the up hint
  Weights weights;
  float u = 0.0f;    // where along its piece the section lies, for painting
};

struct Detail {
  int around;        // vertices per ring on the body
  int bodySteps;     // rings per span between body sections
  int legAround, legSteps;
  int smallAround;   // ears, tail, antlers
  bool eyes, tines;
};
Detail DetailFor(AnimalLod lod) {
  switch (lod) {
    case AnimalLod::Near: return {18, 3, 10, 2, 7, true, true};
    case AnimalLod::Mid: return {12, 2, 7, 1, 5, true, true};
    case AnimalLod::Far: return {7, 1, 4, 1, 4, false, false};
  }
  return {8, 1, 5, 1, 4, false, false};
}

Weights Blend(const Weights& a, const Weights& b, float t) {
  Weights out;
  for (const auto& p : a) out.push_back({p.first, p.second * (1.0f - t)});
  for (const auto& p : b) out.push_back({p.first, p.second * t});
  return out;
}

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// A smooth path through the key sections: centres on a Catmull-Rom curve, radii and weights
// blended, `steps` rings per span.
std::vector<Section> Smooth(const std::vector<Section>& keys, int steps) {
  std::vector<Section> out;
  const int n = static_cast<int>(keys.size());
  for (int i = 0; i + 1 < n; ++i) {
    const Section& a = keys[static_cast<std::size_t>(i)];
    const Section& b = keys[static_cast<std::size_t>(i + 1)];
    const glm::vec3 p0 = keys[static_cast<std::size_t>(std::max(i - 1, 0))].centre;
    const glm::vec3 p3 = keys[static_cast<std::size_t>(std::min(i + 2, n - 1))].centre;
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / steps;
      const float k = t * t * (3.0f - 2.0f * t);  // radii ease between sections
      out.push_back({CatmullRom(p0, a.centre, b.centre, p3, t), glm::mix(a.rx, b.rx, k), glm::mix(a.ry, b.ry, k),
                     Blend(a.weights, b.weights, k), glm::mix(a.u, b.u, t)});
    }
  }
  out.push_back(keys.back());
  return out;
}

struct Builder {
  SkinnedMesh mesh;
  std::vector<Piece> piece;
  std::vector<float> along;

  std::uint32_t Vertex(const glm::vec3& p, const Weights& w, Piece pc, float u) {
    MeshVertex v;
    v.position = p;
    mesh.bind.vertices.push_back(v);
    mesh.influences.push_back(MakeInfluence(w));
    piece.push_back(pc);
    along.push_back(u);
    return static_cast<std::uint32_t>(mesh.bind.vertices.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.bind.indices.insert(mesh.bind.indices.end(), {a, b, c});
  }

  // Rings around each section's centre, facing along the path, closed by a pole at each end
  // pushed out by `capStart` / `capEnd` times the end ring's size. `upHint` picks which way a
  // ring's ry points (the side radius rx is at right angles to it and to the path).
  void Tube(const std::vector<Section>& sections, int around, const glm::vec3& upHint, Piece pc,
            float capStart = 0.6f, float capEnd = 0.6f) {
    const std::size_t n = sections.size();
    std::vector<std::uint32_t> first(n);
    glm::vec3 prevSide(1.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec3 ahead = sections[std::min(i + 1, n - 1)].centre - sections[i == 0 ? 0 : i - 1].centre;
      const glm::vec3 t = glm::normalize(ahead);
      glm::vec3 side = glm::cross(upHint, t);
      // Keep the frame continuous where the path turns towards the hint.
      side = glm::length(side) < 1e-3f ? prevSide : glm::normalize(side);
      if (glm::dot(side, prevSide) < 0.0f && i > 0) side = -side;
      prevSide = side;
      const glm::vec3 up = glm::cross(t, side);
      first[i] = static_cast<std::uint32_t>(mesh.bind.vertices.size());
      for (int k = 0; k < around; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(around);
        const glm::vec3 p = sections[i].centre + side * (sections[i].rx * std::sin(a)) + up * (sections[i].ry * std::cos(a));
        Vertex(p, sections[i].weights, pc, sections[i].u);
      }
    }
    const auto at = [&](std::size_t ring, int k) { return first[ring] + static_cast<std::uint32_t>(k % around); };
    for (std::size_t i = 0; i + 1 < n; ++i) {
      for (int k = 0; k < around; ++k) {
        Tri(at(i, k), at(i + 1, k), at(i, k + 1));
        Tri(at(i, k + 1), at(i + 1, k), at(i + 1, k + 1));
      }
    }
    const glm::vec3 t0 = glm::normalize(sections[1].centre - sections[0].centre);
    const glm::vec3 t1 = glm::normalize(sections[n - 1].centre - sections[n - 2].centre);
    const Section& s0 = sections.front();
    const Section& s1 = sections.back();
    const std::uint32_t p0 = Vertex(s0.centre - t0 * (capStart * std::min(s0.rx, s0.ry)), s0.weights, pc, s0.u);
    const std::uint32_t p1 = Vertex(s1.centre + t1 * (capEnd * std::min(s1.rx, s1.ry)), s1.weights, pc, s1.u);
    for (int k = 0; k < around; ++k) {
      Tri(p0, at(0, k), at(0, k + 1));
      Tri(p1, at(n - 1, k + 1), at(n - 1, k));
    }
  }
};

int I(Bone b) { return static_cast<int>(B(b)); }
Weights W(Bone b) { return {{I(b), 1.0f}}; }
Weights W(Bone a, Bone b, float tb) { return {{I(a), 1.0f - tb}, {I(b), tb}}; }

void AddBody(Builder& out, const BodyPlan& p, const Skeleton& s, const Detail& d) {
  const glm::vec3 hips = s.joint[B(Bone::Hips)], chest = s.joint[B(Bone::Chest)], spine = s.joint[B(Bone::Spine)];
  const glm::vec3 neck = s.joint[B(Bone::Neck)], poll = s.joint[B(Bone::Head)];
  const glm::vec3 neckDir = glm::normalize(poll - neck);
  const glm::vec3 headDir = glm::normalize(s.noseTip - poll);
  const float w = p.width, hg = p.hipGirth, cg = p.chestGirth;
  const glm::vec3 up(0, 1, 0);
  const float skull = p.headLength, muzzle = p.muzzleLength;
  // The withers' section stays behind the neck's first one: on a short, level neck (the bear's)
  // a section ahead of it would fold the tube back on itself into a crease.
  const float neckBase = (neck + neckDir * (0.2f * p.neckLength)).z - chest.z;
  const float withers = std::min(0.45f * cg, 0.6f * std::max(0.0f, neckBase));
  // Nor may the neck's top stand above the withers': a thick neck would leave a notch behind it.
  const glm::vec3 withersCentre = chest + glm::vec3(0, -0.2f * cg + p.hump * 0.3f, withers);
  const float neckTop = (neck + neckDir * (0.2f * p.neckLength)).y + 1.45f * p.neckGirth;
  const float withersHeight = std::max(0.85f * cg + p.hump * 0.45f, neckTop - withersCentre.y);
  std::vector<Section> keys = {
      {hips + glm::vec3(0, -0.05f * hg, -0.95f * hg), 0.45f * w, 0.5f * hg, W(Bone::Hips), 0.0f},
      {hips + glm::vec3(0, -0.1f * hg, -0.55f * hg), 0.85f * w, 0.85f * hg, W(Bone::Hips), 0.05f},
      {hips + glm::vec3(0, -0.2f * hg, 0.05f), 0.95f * w, hg, W(Bone::Hips), 0.15f},
      {spine + glm::vec3(0, -0.25f * (hg + cg) - p.hump * 0.3f, 0), w, 0.5f * (hg + cg) + p.hump * 0.2f, W(Bone::Spine), 0.35f},
      {chest + glm::vec3(0, -0.3f * cg + p.hump * 0.35f, -0.05f * cg), 0.97f * w, cg + p.hump * 0.55f, W(Bone::Chest), 0.55f},
      // The withers carry the hump forward into the neck, so the top line falls away from the
      // hump without a notch before the neck.
      {withersCentre, 0.8f * w, withersHeight,
       W(Bone::Chest, Bone::Neck, 0.25f), 0.62f},
      {neck + neckDir * (0.2f * p.neckLength), 1.15f * p.neckGirth, 1.45f * p.neckGirth, W(Bone::Chest, Bone::Neck, 0.7f), 0.68f},
      {neck + neckDir * (0.6f * p.neckLength), p.neckGirth, 1.15f * p.neckGirth, W(Bone::Neck, Bone::Head, 0.2f), 0.75f},
      {poll - neckDir * (0.1f * p.neckLength) + headDir * (0.1f * skull), 0.9f * p.headGirth, p.headGirth,
       W(Bone::Neck, Bone::Head, 0.75f), 0.8f},
      {poll + headDir * (0.45f * skull), 0.9f * p.headGirth, 0.95f * p.headGirth, W(Bone::Head), 0.86f},
      {poll + headDir * (0.95f * skull), 0.72f * p.headGirth, 0.8f * p.headGirth, W(Bone::Head), 0.9f},
      {poll + headDir * (skull + 0.55f * muzzle), 1.05f * p.muzzleGirth, 1.2f * p.muzzleGirth, W(Bone::Head), 0.95f},
      {s.noseTip, 0.85f * p.muzzleGirth, 0.95f * p.muzzleGirth, W(Bone::Head), 1.0f},
  };
  out.Tube(Smooth(keys, d.bodySteps), d.around, up, Piece::Body, 0.8f, 0.5f);
}

void AddLeg(Builder& out, const BodyPlan& p, const Skeleton& s, const Detail& d, Leg leg) {
  const Bone upper = LegBone(leg, 0), lower = LegBone(leg, 1), foot = LegBone(leg, 2);
  const glm::vec3 j0 = s.joint[B(upper)], j1 = s.joint[B(lower)], j2 = s.joint[B(foot)];
  const glm::vec3 toe = s.toe[static_cast<std::size_t>(leg)];
  const bool front = IsFront(leg);
  const Bone parent = front ? Bone::Chest : Bone::Hips;
  const float th = p.thigh * (front ? 0.85f : 1.0f), sh = p.shin;
  const float footR = p.feet == FootKind::Hoof ? sh * 1.15f : p.feet == FootKind::Paw ? sh * 1.5f : sh * 1.05f;
  // The top sits inside the body, so the leg grows out of the flank without a seam.
  const glm::vec3 top = j0 + glm::vec3(0.0f, th * 0.9f, 0.0f);
  std::vector<Section> keys = {
      {top, th * 0.75f, th * 0.9f, W(parent, upper, 0.3f), 0.0f},
      {glm::mix(j0, j1, 0.35f), th * 0.8f, th * 1.05f, W(upper), 0.2f},
      {j1, th * 0.42f, th * 0.5f, W(upper, lower, 0.5f), 0.45f},
      {glm::mix(j1, j2, 0.55f), sh * 1.15f, sh * 1.35f, W(lower), 0.65f},
      {j2, sh * 1.05f, sh * 1.25f, W(lower, foot, 0.5f), 0.78f},
  };
  if (p.feet == FootKind::Sole) {
    keys.push_back({glm::mix(j2, toe, 0.55f) + glm::vec3(0, 0.45f * footR, 0), footR * 1.2f, footR * 0.65f, W(foot), 0.92f});
    keys.push_back({toe + glm::vec3(0, 0.4f * footR, 0), footR, footR * 0.45f, W(foot), 1.0f});
    out.Tube(Smooth(keys, d.legSteps), d.legAround, glm::vec3(0, 0, 1), Piece::Leg, 0.3f, 0.6f);
    return;
  }
  keys.push_back({glm::mix(j2, toe, 0.7f), sh * 0.95f, sh * 1.1f, W(foot), 0.9f});
  // The hoof or paw: wider, ending flat on the ground.
  keys.push_back({toe + glm::vec3(0, footR * 0.55f, p.feet == FootKind::Paw ? footR * 0.3f : 0.0f), footR, footR * 1.15f, W(foot), 1.0f});
  // The last pole lands on y = 0: the contact point.
  std::vector<Section> ring = Smooth(keys, d.legSteps);
  out.Tube(ring, d.legAround, glm::vec3(0, 0, 1), Piece::Leg, 0.3f, 0.55f / 1.0f);
}

void AddEars(Builder& out, const BodyPlan& p, const Skeleton& s, const Detail& d, Species sp) {
  for (Bone ear : {Bone::EarLeft, Bone::EarRight}) {
    const float side = ear == Bone::EarLeft ? -1.0f : 1.0f;
    const glm::vec3 base = s.joint[B(ear)];
    glm::vec3 dir;
    switch (sp) {
      case Species::Deer: case Species::Moose: dir = {side * 0.9f, 0.45f, -0.2f}; break;
      case Species::Boar: dir = {side * 0.45f, 0.8f, 0.25f}; break;
      case Species::Bear: dir = {side * 0.4f, 0.9f, 0.0f}; break;
      case Species::Rabbit: dir = {side * 0.15f, 1.0f, -0.35f}; break;
      default: dir = {side * 0.3f, 1.0f, 0.05f}; break;
    }
    dir = glm::normalize(dir);
    const float L = p.earLength, wd = p.earWidth;
    const bool round = sp == Species::Bear;
    std::vector<Section> keys = {
        {base - dir * (0.15f * L), wd * 0.35f, wd * 0.25f, W(ear), 0.0f},
        {base + dir * (0.3f * L), wd * 0.5f, wd * 0.18f, W(ear), 0.4f},
        {base + dir * ((round ? 0.6f : 0.75f) * L), wd * (round ? 0.45f : 0.3f), wd * 0.12f, W(ear), 0.8f},
    };
    // Flat faces forwards: the side radius spans the ear's width.
    out.Tube(keys, d.smallAround, glm::vec3(0, 0, 1), Piece::Ear, 0.5f, round ? 1.0f : 2.2f);
  }
}

void AddTail(Builder& out, const BodyPlan& p, const Skeleton& s, const Detail& d) {
  const glm::vec3 root = s.joint[B(Bone::Tail1)], mid = s.joint[B(Bone::Tail2)], tip = s.tailTip;
  const float g = p.tailGirth;
  std::vector<Section> keys;
  if (p.bushyTail) {
    keys = {{root, g * 0.5f, g * 0.55f, W(Bone::Hips, Bone::Tail1, 0.5f), 0.0f},
            {glm::mix(root, mid, 0.6f), g * 0.9f, g, W(Bone::Tail1), 0.3f},
            {glm::mix(mid, tip, 0.3f), g * 1.05f, g * 1.1f, W(Bone::Tail1, Bone::Tail2, 0.7f), 0.65f},
            {glm::mix(mid, tip, 0.8f), g * 0.65f, g * 0.7f, W(Bone::Tail2), 0.9f}};
  } else {
    keys = {{root, g, g * 1.1f, W(Bone::Hips, Bone::Tail1, 0.5f), 0.0f},
            {mid, g * 0.85f, g * 0.9f, W(Bone::Tail1, Bone::Tail2, 0.5f), 0.5f},
            {glm::mix(mid, tip, 0.8f), g * 0.55f, g * 0.6f, W(Bone::Tail2), 0.9f}};
  }
  out.Tube(Smooth(keys, 1), d.smallAround, glm::vec3(0, 1, 0), Piece::Tail, 0.5f, 1.2f);
}

void AddEyes(Builder& out, const BodyPlan& p, const Skeleton& s) {
  const glm::vec3 poll = s.joint[B(Bone::Head)];
  const glm::vec3 headDir = glm::normalize(s.noseTip - poll);
  const float r = p.headGirth * 0.2f;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 c = poll + headDir * (p.headLength * 0.55f) +
                        glm::vec3(side * p.headGirth * 0.72f, p.headGirth * 0.28f, 0.0f);
    out.Tube({{c - headDir * r * 0.6f, r * 0.7f, r * 0.7f, W(Bone::Head), 0.0f},
              {c + headDir * r * 0.5f, r * 0.8f, r * 0.7f, W(Bone::Head), 1.0f}},
             6, glm::vec3(0, 1, 0), Piece::Eye, 0.8f, 0.9f);
  }
}

// A tapering horn-like piece along a list of points, from radius r0 to r1.
void Prong(Builder& out, const std::vector<glm::vec3>& pts, float r0, float r1, int around, Piece pc, float flat = 1.0f,
           const glm::vec3& upHint = glm::vec3(0, 0, 1)) {
  std::vector<Section> sec;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
    const float r = glm::mix(r0, r1, t);
    sec.push_back({pts[i], r * flat, r, W(Bone::Head), t});
  }
  out.Tube(sec, around, upHint, pc, 0.5f, 2.0f);
}

void AddHeadgear(Builder& out, const BodyPlan& p, const Skeleton& s, const Detail& d) {
  const glm::vec3 poll = s.joint[B(Bone::Head)];
  const int around = std::max(4, d.smallAround - 2);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 sx(side, 0, 0);
    switch (p.headgear) {
      case Headgear::Antlers: {
        // The beam sweeps up, out and back, then curls forwards; tines rise off its front.
        const glm::vec3 b0 = poll + glm::vec3(side * 0.035f, p.headGirth * 0.75f, 0.02f);
        const std::vector<glm::vec3> beam = {b0, b0 + sx * 0.08f + glm::vec3(0, 0.14f, -0.06f),
                                             b0 + sx * 0.19f + glm::vec3(0, 0.3f, -0.06f),
                                             b0 + sx * 0.24f + glm::vec3(0, 0.45f, 0.04f),
                                             b0 + sx * 0.2f + glm::vec3(0, 0.58f, 0.14f)};
        Prong(out, beam, 0.024f, 0.008f, around, Piece::Antler);
        // The brow tine points forwards over the face; far animals keep only it.
        Prong(out, {b0 + sx * 0.03f + glm::vec3(0, 0.05f, -0.02f), b0 + sx * 0.06f + glm::vec3(0, 0.1f, 0.1f),
                    b0 + sx * 0.07f + glm::vec3(0, 0.17f, 0.17f)},
              0.014f, 0.006f, around, Piece::Antler);
        if (d.tines) {
          for (float k : {0.45f, 0.7f}) {
            const glm::vec3 at = b0 + sx * (0.19f + (k - 0.45f) * 0.2f) + glm::vec3(0, 0.3f + (k - 0.45f) * 0.6f, -0.05f + (k - 0.45f) * 0.3f);
            Prong(out, {at + glm::vec3(0, -0.02f, 0), at + glm::vec3(0, 0.08f, 0.06f) + sx * 0.01f,
                        at + glm::vec3(0, 0.17f, 0.1f) + sx * 0.02f},
                  0.013f, 0.005f, around, Piece::Antler);
          }
        }
        break;
      }
      case Headgear::PalmateAntlers: {
        // A short beam out to each side, then a broad flat palm turned up and back.
        const glm::vec3 b0 = poll + glm::vec3(side * 0.05f, p.headGirth * 0.6f, -0.02f);
        Prong(out, {b0, b0 + sx * 0.14f + glm::vec3(0, 0.05f, 0), b0 + sx * 0.24f + glm::vec3(0, 0.1f, 0.0f)}, 0.035f, 0.03f,
              around, Piece::Antler);
        const glm::vec3 c0 = b0 + sx * 0.22f + glm::vec3(0, 0.09f, 0);
        std::vector<Section> palm = {
            {c0, 0.05f, 0.022f, W(Bone::Head), 0.0f},
            {c0 + sx * 0.14f + glm::vec3(0, 0.08f, -0.02f), 0.17f, 0.022f, W(Bone::Head), 0.4f},
            {c0 + sx * 0.3f + glm::vec3(0, 0.2f, -0.04f), 0.2f, 0.018f, W(Bone::Head), 0.75f},
            {c0 + sx * 0.4f + glm::vec3(0, 0.3f, -0.05f), 0.12f, 0.012f, W(Bone::Head), 1.0f}};
        // Its width runs front to back.
        out.Tube(Smooth(palm, d.tines ? 2 : 1), d.tines ? 8 : 5, glm::vec3(side * -0.5f, 1, 0), Piece::Antler, 0.5f, 0.6f);
        if (d.tines) {
          for (int t = 0; t < 4; ++t) {
            const float f = static_cast<float>(t) / 3.0f;
            const glm::vec3 at = c0 + sx * (0.26f + 0.14f * f) + glm::vec3(0, 0.2f + 0.08f * f, 0.14f - 0.28f * f);
            Prong(out, {at, at + sx * 0.05f + glm::vec3(0, 0.07f, 0), at + sx * 0.08f + glm::vec3(0, 0.12f, 0)}, 0.015f, 0.006f,
                  4, Piece::Antler);
          }
        }
        break;
      }
      case Headgear::Tusks: {
        const glm::vec3 headDir = glm::normalize(s.noseTip - poll);
        const glm::vec3 root = s.noseTip - headDir * (p.muzzleLength * 0.45f) + glm::vec3(side * p.muzzleGirth * 0.9f, -p.muzzleGirth * 0.3f, 0);
        Prong(out, {root, root + sx * 0.02f + glm::vec3(0, 0.03f, 0.015f), root + sx * 0.025f + glm::vec3(0, 0.06f, -0.01f)},
              0.012f, 0.004f, 4, Piece::Tusk);
        break;
      }
      case Headgear::None:
        break;
    }
  }
}

float Smoothstep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

glm::vec3 Paint(Species sp, const BodyPlan& p, const Skeleton& s, Piece pc, const glm::vec3& pos, const glm::vec3& n, float u) {
  const float dorsal = Smoothstep(0.25f, 0.85f, n.y);
  const float ventral = Smoothstep(-0.15f, -0.7f, n.y);
  switch (pc) {
    case Piece::Body: {
      glm::vec3 c = Mix(p.flank, p.back, dorsal);
      c = Mix(c, p.belly, ventral);
      if (u > 0.8f) {
        // The head: the face mask over the skull, the nose at the tip.
        c = Mix(c, p.face, Smoothstep(0.8f, 0.88f, u) * (1.0f - ventral * 0.6f));
        if (sp == Species::Wolf || sp == Species::Fox) c = Mix(c, p.belly, ventral * Smoothstep(0.85f, 0.95f, u));
        if (sp == Species::Deer) {
          // Pale muzzle band and chin, then the dark nose.
          c = Mix(c, p.marking, Smoothstep(0.9f, 0.93f, u) * (1.0f - Smoothstep(0.95f, 0.98f, u)) * 0.7f);
          c = Mix(c, p.marking, ventral * Smoothstep(0.86f, 0.9f, u));
        }
        c = Mix(c, p.nose, Smoothstep(0.96f, 1.0f, u));
      } else if (u > 0.62f) {
        // The throat and fore-chest: a fox's white bib, a wolf's pale front.
        const float throat = Smoothstep(0.1f, -0.5f, n.y + n.z * 0.3f);
        if (sp == Species::Fox || sp == Species::Wolf || sp == Species::Deer) c = Mix(c, p.marking, throat * (sp == Species::Wolf ? 0.3f : 0.9f));
        if (sp == Species::Wolf) c = Mix(c, p.marking, dorsal * 0.5f);  // the dark saddle runs up the neck
      } else if (sp == Species::Wolf) {
        c = Mix(c, p.marking, dorsal * 0.6f);
      }
      if (sp == Species::Deer && u < 0.1f) c = Mix(c, p.marking, Smoothstep(-0.2f, -0.7f, n.z) * (1.0f - dorsal));
      if (sp == Species::Boar) c = Mix(c, p.back * 0.7f, Smoothstep(0.85f, 0.98f, n.y));  // bristled ridge
      return c;
    }
    case Piece::Leg: {
      glm::vec3 c = Mix(p.flank, p.legs, Smoothstep(0.15f, 0.5f, u));
      if (sp == Species::Fox || sp == Species::Moose) c = Mix(c, p.legs, Smoothstep(0.35f, 0.5f, u));
      if (p.feet == FootKind::Hoof) c = Mix(c, glm::vec3(0.09f, 0.08f, 0.07f), Smoothstep(0.9f, 0.96f, u));
      if (sp == Species::Deer) c = Mix(c, p.marking, Smoothstep(0.1f, 0.5f, -n.x * (pos.x < 0 ? -1.0f : 1.0f)) * 0.0f);
      return c;
    }
    case Piece::Ear: {
      glm::vec3 c = Mix(p.back, p.belly * glm::vec3(1.0f, 0.88f, 0.85f), Smoothstep(0.0f, 0.8f, n.z) * 0.8f);
      if (sp == Species::Fox || sp == Species::Wolf || sp == Species::Rabbit) c = Mix(c, glm::vec3(0.07f), Smoothstep(0.6f, 0.85f, u));
      return c;
    }
    case Piece::Tail: {
      glm::vec3 c = Mix(p.flank, p.back, dorsal);
      if (sp == Species::Deer || sp == Species::Rabbit) c = Mix(c, p.marking, Smoothstep(0.0f, -0.6f, n.y + n.z * 0.5f));
      if (sp == Species::Fox) c = Mix(c, p.marking, Smoothstep(0.75f, 0.9f, u));
      if (sp == Species::Wolf) c = Mix(c, glm::vec3(0.1f), Smoothstep(0.75f, 0.92f, u));
      return c;
    }
    case Piece::Eye: return {0.04f, 0.03f, 0.03f};
    case Piece::Antler: return Mix(glm::vec3(0.45f, 0.36f, 0.25f), glm::vec3(0.86f, 0.8f, 0.68f), Smoothstep(0.6f, 1.0f, u));
    case Piece::Tusk: return {0.9f, 0.86f, 0.74f};
  }
  (void)s;
  return p.flank;
}

}  // namespace

SkinnedMesh BuildAnimalBody(Species species, AnimalLod lod) {
  const BodyPlan& p = PlanFor(species);
  const Skeleton s = BuildSkeleton(p);
  const Detail d = DetailFor(lod);
  Builder b;
  AddBody(b, p, s, d);
  for (Leg leg : kAllLegs) AddLeg(b, p, s, d, leg);
  AddEars(b, p, s, d, species);
  AddTail(b, p, s, d);
  if (d.eyes) AddEyes(b, p, s);
  AddHeadgear(b, p, s, d);
  // Soles and hooves end flat on the ground rather than dipping through it.
  for (std::size_t i = 0; i < b.mesh.bind.vertices.size(); ++i) {
    if (b.piece[i] == Piece::Leg) b.mesh.bind.vertices[i].position.y = std::max(b.mesh.bind.vertices[i].position.y, 0.0f);
  }
  RecomputeSmoothNormals(b.mesh.bind);
  for (std::size_t i = 0; i < b.mesh.bind.vertices.size(); ++i) {
    MeshVertex& v = b.mesh.bind.vertices[i];
    glm::vec3 c = Paint(species, p, s, b.piece[i], v.position, v.normal, b.along[i]);
    // A little per-vertex variation reads as fur rather than plastic.
    if (b.piece[i] == Piece::Body || b.piece[i] == Piece::Leg) c *= 0.93f + 0.12f * HashUnit(17u, static_cast<int>(i), 3);
    v.colour = glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f));
  }
  return std::move(b.mesh);
}

}  // namespace bw::render::models
