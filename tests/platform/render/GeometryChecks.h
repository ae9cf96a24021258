// Shared checks for generated meshes: index sanity, unit normals, closed surfaces (every edge
// shared by exactly two triangles once coincident vertices are welded) and outward winding.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "platform/render/MeshData.h"

namespace bw::render::testing {

inline ::testing::AssertionResult IndicesAndNormalsValid(const MeshData& m) {
  if (m.indices.size() % 3 != 0) return ::testing::AssertionFailure() << "index count not a multiple of 3";
  for (std::uint32_t i : m.indices) {
    if (i >= m.vertices.size()) return ::testing::AssertionFailure() << "index " << i << " past end";
  }
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    const float len = glm::length(m.vertices[i].normal);
    if (std::fabs(len - 1.0f) > 1e-3f) {
      return ::testing::AssertionFailure() << "normal " << i << " has length " << len;
    }
    const glm::vec3 c = m.vertices[i].colour;
    if (c.r < 0 || c.g < 0 || c.b < 0 || c.r > 1 || c.g > 1 || c.b > 1) {
      return ::testing::AssertionFailure() << "colour " << i << " out of 0..1";
    }
  }
  return ::testing::AssertionSuccess();
}

// Welds by position (to 1e-4) and counts directed edges; a closed, consistently wound surface
// has each directed edge exactly once and its reverse exactly once.
inline ::testing::AssertionResult IsClosed(const MeshData& m) {
  std::map<std::tuple<long, long, long>, int> weld;
  auto id = [&](std::uint32_t v) {
    const glm::vec3 p = m.vertices[v].position * 1e4f;
    const auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    return weld.try_emplace(key, static_cast<int>(weld.size())).first->second;
  };
  std::map<std::pair<int, int>, int> edges;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const int a = id(m.indices[t]), b = id(m.indices[t + 1]), c = id(m.indices[t + 2]);
    if (a == b || b == c || a == c) continue;  // degenerate after welding (cone tips)
    ++edges[{a, b}];
    ++edges[{b, c}];
    ++edges[{c, a}];
  }
  for (const auto& [e, n] : edges) {
    if (n != 1) return ::testing::AssertionFailure() << "directed edge used " << n << " times";
    auto rev = edges.find({e.second, e.first});
    if (rev == edges.end()) return ::testing::AssertionFailure() << "open edge (hole in surface)";
  }
  return ::testing::AssertionSuccess();
}

// Fraction of triangles whose winding normal agrees with their vertex normals.
inline float OutwardFraction(const MeshData& m) {
  int good = 0, total = 0;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                     &c = m.vertices[m.indices[t + 2]];
    const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(n) < 1e-9f) continue;
    ++total;
    if (glm::dot(n, a.normal + b.normal + c.normal) > 0.0f) ++good;
  }
  return total == 0 ? 0.0f : static_cast<float>(good) / total;
}

}  // namespace bw::render::testing
