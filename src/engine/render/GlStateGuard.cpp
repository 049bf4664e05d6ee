/*
 * Takes a snapshot of GL state in the constructor and writes it back in the destructor, so the
 * scope of one object brackets the drawing done in between. Both ends talk to whatever context is
 * current, so the same context has to be current at construction and destruction. For textures,
 * the snapshot covers the active unit and the 2D binding of unit 0; bindings on other units are
 * not recorded.
 */
#include "engine/render/GlStateGuard.h"

#include <epoxy/gl.h>

namespace engine {
namespace {

void SetEnabled(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

}  // namespace

GlStateGuard::GlStateGuard() {
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
  // The 2D binding is queried for the active unit, so the caller's unit is read first and unit 0
  // selected afterwards. In the other order, the saved unit would be 0 whatever the caller had.
  // Unit 0 stays active when the constructor ends.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha);
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode);
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  blend = glIsEnabled(GL_BLEND);
  depthTest = glIsEnabled(GL_DEPTH_TEST);
  cullFace = glIsEnabled(GL_CULL_FACE);
  scissorTest = glIsEnabled(GL_SCISSOR_TEST);
  // OpenGL ES has no such capability, and asking for it there would raise a GL error. On ES the
  // field keeps its initial false, and the destructor skips it under the same test.
  if (epoxy_is_desktop_gl()) programPointSize = glIsEnabled(GL_PROGRAM_POINT_SIZE);
}

GlStateGuard::~GlStateGuard() {
  glUseProgram(static_cast<GLuint>(program));
  // The index buffer binding is part of the vertex array and comes back with it; the array buffer
  // binding is not, so it is restored separately.
  glBindVertexArray(static_cast<GLuint>(vertexArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  // The texture has to go back on unit 0, where it was read, before the caller's own unit is made
  // active again.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glActiveTexture(static_cast<GLenum>(activeTexture));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                      static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
  glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb), static_cast<GLenum>(blendEquationAlpha));
  glDepthFunc(static_cast<GLenum>(depthFunc));
  glCullFace(static_cast<GLenum>(cullFaceMode));
  glFrontFace(static_cast<GLenum>(frontFace));
  glDepthMask(depthMask);
  glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  SetEnabled(GL_BLEND, blend);
  SetEnabled(GL_DEPTH_TEST, depthTest);
  SetEnabled(GL_CULL_FACE, cullFace);
  SetEnabled(GL_SCISSOR_TEST, scissorTest);
  if (epoxy_is_desktop_gl()) SetEnabled(GL_PROGRAM_POINT_SIZE, programPointSize);
}

}  // namespace engine
