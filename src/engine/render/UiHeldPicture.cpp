#include "engine/render/UiHeldPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/BufferFill.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

// Two triangles for each rectangle (x0, y0, x1, y1).
void AppendQuads(const std::vector<glm::ivec4>& rects, std::vector<float>& out) {
  for (const glm::ivec4& r : rects) {
    const float left = static_cast<float>(r.x), bottom = static_cast<float>(r.y);
    const float right = static_cast<float>(r.z), top = static_cast<float>(r.w);
    out.insert(out.end(), {left, bottom, right, bottom, right, top, left, bottom, right, top, left, top});
  }
}

}  // namespace

UiHeldPicture::UiHeldPicture() : program("ui held", ShaderSources::kUiHeldVertex, ShaderSources::kUiHeldFragment) {
  for (auto [array, buffer] : {std::pair{&vao, &vbo}, std::pair{&withinVao, &withinVbo}}) {
    glGenVertexArrays(1, array);
    glGenBuffers(1, buffer);
    glBindVertexArray(*array);
    glBindBuffer(GL_ARRAY_BUFFER, *buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  }
  glBindVertexArray(0);
}

UiHeldPicture::~UiHeldPicture() {
  Release();
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &withinVao);
  glDeleteBuffers(1, &withinVbo);
}

void UiHeldPicture::Release() {
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  if (texture != 0) glDeleteTextures(1, &texture);
  framebuffer = texture = 0;
  width = height = 0;
}

bool UiHeldPicture::BeginDrawing(int frameWidth, int frameHeight, const glm::ivec4* part) {
  if (failed || !program.IsValid() || frameWidth <= 0 || frameHeight <= 0) return false;
  // A part of a picture made anew would leave the rest of it undefined.
  if (part && (frameWidth != width || frameHeight != height)) return false;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  if (frameWidth != width || frameHeight != height) {
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    Release();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frameWidth, frameHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("The UI's held picture cannot be made; every frame draws the whole UI.");
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
      Release();
      failed = true;
      return false;
    }
    width = frameWidth;
    height = frameHeight;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  if (part) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(part->x, part->y, part->z - part->x, part->w - part->y);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

void UiHeldPicture::EndDrawing(const std::vector<glm::vec4>& touched) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
  const int columns = Columns(), rows = Rows();
  tiles.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  for (const glm::vec4& r : touched) {
    const int x0 = std::clamp(static_cast<int>(std::floor(r.x)) / kTile, 0, columns);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.y)) / kTile, 0, rows);
    const int x1 = std::clamp((static_cast<int>(std::ceil(r.z)) + kTile - 1) / kTile, 0, columns);
    const int y1 = std::clamp((static_cast<int>(std::ceil(r.w)) + kTile - 1) / kTile, 0, rows);
    for (int y = y0; y < y1; ++y) std::fill_n(tiles.begin() + y * columns + x0, std::max(0, x1 - x0), 1);
  }
  Runs(tiles, runs);
  spans.clear();
  AppendQuads(runs, spans);
  spanVertices = static_cast<int>(spans.size() / 2);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  BufferFill::Fill(GL_ARRAY_BUFFER, spans.data(), spans.size() * sizeof(float), vboCapacity, true);
}

void UiHeldPicture::Runs(const std::vector<std::uint8_t>& marks, std::vector<glm::ivec4>& out) const {
  out.clear();
  const int columns = Columns(), rows = Rows();
  if (marks.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) return;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns;) {
      if (!marks[static_cast<size_t>(y * columns + x)]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < columns && marks[static_cast<size_t>(y * columns + x)]) ++x;
      out.push_back({start * kTile, y * kTile, std::min(x * kTile, width), std::min((y + 1) * kTile, height)});
    }
  }
}

void UiHeldPicture::TilesReached(std::span<const glm::ivec4> rects, std::vector<glm::ivec4>& out) {
  const int columns = Columns(), rows = Rows();
  reached.assign(tiles.size(), 0);
  if (tiles.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
    for (const glm::ivec4& r : rects) {
      const int x0 = std::clamp(r.x / kTile, 0, columns), x1 = std::clamp((r.z + kTile - 1) / kTile, 0, columns);
      const int y0 = std::clamp(r.y / kTile, 0, rows), y1 = std::clamp((r.w + kTile - 1) / kTile, 0, rows);
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const size_t i = static_cast<size_t>(y * columns + x);
          reached[i] = tiles[i];
        }
      }
    }
  }
  Runs(reached, out);
}

void UiHeldPicture::AllTiles(std::vector<glm::ivec4>& out) const { Runs(tiles, out); }

int UiHeldPicture::LayWithin(const std::vector<glm::ivec4>& within) {
  if (within.empty() || texture == 0) return 0;
  withinSpans.clear();
  AppendQuads(within, withinSpans);
  glBindBuffer(GL_ARRAY_BUFFER, withinVbo);
  BufferFill::Fill(GL_ARRAY_BUFFER, withinSpans.data(), withinSpans.size() * sizeof(float), withinCapacity, true);
  return Draw(withinVao, static_cast<int>(withinSpans.size() / 2));
}

int UiHeldPicture::Lay() { return spanVertices == 0 ? 0 : Draw(vao, spanVertices); }

int UiHeldPicture::Draw(std::uint32_t vertexArray, int vertexCount) {
  if (vertexCount == 0 || texture == 0) return 0;
  glUseProgram(program.Id());
  glUniform2f(program.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(program.Uniform("uPicture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  glBindVertexArray(0);
  return 1;
}

}  // namespace engine
