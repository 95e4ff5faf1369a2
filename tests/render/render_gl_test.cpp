/*
 * Checks the GL-backed render objects by drawing into a test window and reading pixels back.
 * StartPixelFrame begins each frame, in which an undrawn pixel reads black, and ReadPixel gives
 * one pixel's colour. Shaders are read from files in a temporary file system, compiled, activated
 * and destroyed; both vertex array kinds draw a triangle and then upload a grown buffer and a
 * changed range; a display list records, plays and is recorded again. Destroy resets each object's
 * GL handles, which the tests check field by field.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/display_list.h"
#include "render/gl_test_window.h"
#include "render/shader.h"
#include "render/shader_opengl.h"
#include "render/temp_file_system.h"
#include "render/vertex_array.h"
#include "render/vertex_array_opengl.h"
#include "render/vertex_array_opengl_vbo.h"

namespace
{

using GlTestWindow::ReadPixel;
using GlTestWindow::StartPixelFrame;

const Colour kBlack(0, 0, 0, 255), kGreen(0, 255, 0, 255), kRed(255, 0, 0, 255);

// The vertex shader keeps the fixed-function transform, so shaded quads land where unshaded ones
// would; the fragment shader paints green whatever glColor says.
const char* const kVertexSource = "#version 110\n"
                                  "void main() { gl_Position = ftransform(); }\n";
const char* const kGreenSource = "#version 110\n"
                                 "#define GREEN vec4(0.0, 1.0, 0.0, 1.0)\n"
                                 "void main() { gl_FragColor = GREEN; }\n";

void DrawQuad(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

GLint CurrentProgram()
{
    // Starts at -1 so that a failed query does not read as program 0, which means no program is
    // current.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// Shader sources come through the file system.
class ShaderFiles : public TempFileSystemTest
{
protected:
    // Every file goes under data/shaders/, the path the shader is later read from.
    void Write(const std::string& name, const std::string& text) { WriteFile("data/shaders/" + name, text); }
};

TEST_F(ShaderFiles, APairReadFromFilesCompilesLinksAndColours)
{
    Write("plain.vs", kVertexSource);
    Write("green.fs", kGreenSource);
    std::unique_ptr<Shader> shader(Shader::New());
    shader->SetName("Green");
    shader->ReadVertexShader("data/shaders/plain.vs");
    shader->ReadFragmentShader("data/shaders/green.fs");
    testing::internal::CaptureStderr();
    shader->Compile();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("successfully compiled : Green"), std::string::npos);
    ASSERT_TRUE(shader->m_valid);

    StartPixelFrame();
    // Red is the current colour, so green inside the first quad shows the shader was in use, and
    // red in the second shows DeActivate went back to program 0.
    glColor4ub(255, 0, 0, 255);
    shader->Activate();
    EXPECT_GT(CurrentProgram(), 0);
    DrawQuad(10, 10, 50, 50);
    shader->DeActivate();
    EXPECT_EQ(CurrentProgram(), 0);
    DrawQuad(60, 10, 100, 50);
    EXPECT_EQ(ReadPixel(30, 30), kGreen);
    EXPECT_EQ(ReadPixel(80, 30), kRed);

    shader->Destroy();
    // The GL fields are only visible on ShaderOpenGL, the kind Shader::New makes here.
    auto* gl = static_cast<ShaderOpenGL*>(shader.get());
    EXPECT_FALSE(gl->m_valid);
    EXPECT_EQ(gl->m_programId, -1);
    EXPECT_EQ(gl->m_vertexShaderId, -1);
    EXPECT_EQ(gl->m_fragmentShaderId, -1);
}

TEST_F(ShaderFiles, BrokenOrMissingSourcesNeverBecomeCurrent)
{
    Write("plain.vs", kVertexSource);
    // The missing parenthesis makes the fragment compile fail, and the link that follows fails
    // too.
    Write("broken.fs", "void main() { gl_FragColor = vec4(1.0; }\n");
    std::unique_ptr<Shader> broken(Shader::New());
    broken->ReadVertexShader("data/shaders/plain.vs");
    testing::internal::CaptureStderr();
    broken->ReadFragmentShader("data/shaders/broken.fs");
    broken->Compile();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Shader compile failed:"), std::string::npos);
    EXPECT_NE(log.find("Shader Program Link failed:"), std::string::npos);
    EXPECT_FALSE(broken->m_valid);
    // An invalid shader leaves no program current when it is activated.
    broken->Activate();
    EXPECT_EQ(CurrentProgram(), 0);
    broken->Destroy();

    std::unique_ptr<Shader> missing(Shader::New());
    missing->ReadVertexShader("data/shaders/plain.vs");
    testing::internal::CaptureStderr();
    // A file that does not exist is named in the log and leaves the shader invalid.
    missing->ReadFragmentShader("data/shaders/nowhere.fs");
    missing->Compile();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nowhere.fs"), std::string::npos);
    EXPECT_FALSE(missing->m_valid);
    missing->Destroy();
}

TEST(ShaderTest, ASecondVertexShaderReplacesTheFirst)
{
    auto shader = std::make_unique<ShaderOpenGL>();
    // This source does not compile, yet it still gets a shader id to compare against.
    shader->AttachVertexShader("void main() { gl_Position = vec4(0.0; }");
    int first = shader->m_vertexShaderId;
    testing::internal::CaptureStderr();
    shader->AttachVertexShader(kVertexSource);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Attaching a Vertex Shader when one already exists"),
              std::string::npos);
    EXPECT_NE(shader->m_vertexShaderId, -1);
    // Attaching again logs a warning and deletes the first shader object, which GL then no longer
    // knows.
    EXPECT_FALSE(glIsShader(static_cast<GLuint>(first)));
    shader->AttachFragmentShader(kGreenSource);
    shader->Compile();
    EXPECT_TRUE(shader->m_valid);
    shader->Destroy();
}

// A triangle over the left half of a 100 x 100 square at (10, 10), in the
// given colour, with every attribute stored.
void FillTriangle(VertexArray& array, const Colour& colour)
{
    // (20, 100) lies inside this triangle, on its side of the x = y diagonal, and (100, 20) lies
    // outside it.
    array.SetRenderOptions(VertexArray::kTriangles, true, true, true);
    array.AddVertex(Vector3(10, 10, 0), g_upVector, 0, 0, colour);
    array.AddVertex(Vector3(10, 110, 0), g_upVector, 0, 1, colour);
    array.AddVertex(Vector3(110, 110, 0), g_upVector, 1, 1, colour);
}

TEST(VertexArrayGlTest, EachKindDrawsATriangle)
{
    std::unique_ptr<VertexArray> kinds[] = {std::unique_ptr<VertexArray>(VertexArray::New(false)),
                                            std::unique_ptr<VertexArray>(VertexArray::New(true))};
    // New(true) gives the buffer-object kind and New(false) the other kind.
    ASSERT_EQ(kinds[1]->GetTypeName(), "VertexArray (VBO)");
    for (auto& array : kinds)
    {
        StartPixelFrame();
        FillTriangle(*array, kGreen);
        array->CommitChanges();
        array->RenderAll();
        EXPECT_EQ(ReadPixel(20, 100), kGreen) << array->GetTypeName();
        EXPECT_EQ(ReadPixel(100, 20), kBlack) << array->GetTypeName();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Growing past the uploaded size uploads everything again; a later
        // change within it goes up as a range.
        StartPixelFrame();
        // A second triangle at x 120 to 220 brings the array to six vertices, past the three
        // already uploaded; then the first three turn red and only that range is sent.
        array->AddVertex(Vector3(120, 10, 0), g_upVector, 0, 0, kRed);
        array->AddVertex(Vector3(220, 10, 0), g_upVector, 0, 0, kRed);
        array->AddVertex(Vector3(220, 110, 0), g_upVector, 0, 0, kRed);
        array->CommitChanges();
        array->SetColour(0, kRed);
        array->SetColour(1, kRed);
        array->SetColour(2, kRed);
        array->CommitRange(0, 3);
        array->RenderAll();
        EXPECT_EQ(ReadPixel(20, 100), kRed) << array->GetTypeName();
        // (210, 20) lies inside the new triangle (120, 10), (220, 10), (220, 110).
        EXPECT_EQ(ReadPixel(210, 20), kRed) << array->GetTypeName();
        array->Destroy();
    }
    auto* buffers = static_cast<VertexArrayOpenGLVBO*>(kinds[1].get());
    // After Destroy the buffer handle is 0 and no size counts as uploaded.
    EXPECT_EQ(buffers->m_vboVertices, 0u);
    EXPECT_EQ(buffers->m_committedSize, -1);
}

TEST(VertexArrayGlTest, UncommittedBuffersDrawNothingAndWarnSparingly)
{
    VertexArrayOpenGLVBO array;
    FillTriangle(array, kGreen);
    StartPixelFrame();
    testing::internal::CaptureStderr();
    // 250 draws without a commit give three warnings, one of which reports a total of 201, and the
    // frame stays black.
    for (int i = 0; i < 250; ++i)
        array.RenderAll();
    std::string log = testing::internal::GetCapturedStderr();
    int warnings = 0;
    for (size_t at = log.find("not committed"); at != std::string::npos; at = log.find("not committed", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 3);
    EXPECT_NE(log.find("(201 times total)"), std::string::npos);
    EXPECT_EQ(ReadPixel(20, 100), kBlack);
}

TEST(DisplayListGlTest, RecordsPlaysAndForgetsItsList)
{
    DisplayList list;
    list.StartRecord();
    // Between StartRecord and StopRecord the colour and the quad go into the list.
    glColor4ub(0, 255, 0, 255);
    DrawQuad(10, 10, 50, 50);
    list.StopRecord();
    ASSERT_TRUE(list.m_valid);
    int first = list.m_listId;

    StartPixelFrame();
    EXPECT_EQ(ReadPixel(30, 30), kBlack);  // recorded, not drawn
    list.Play();
    EXPECT_EQ(ReadPixel(30, 30), kGreen);

    list.StartRecord();
    // Recording again must either delete the old list or reuse its id; the old list surviving
    // under a new id fails the check.
    EXPECT_FALSE(glIsList(static_cast<GLuint>(first)) && list.m_listId != first);
    list.StopRecord();
    list.Destroy();
    // Destroy forgets the list, leaving it invalid with id -1.
    EXPECT_FALSE(list.m_valid);
    EXPECT_EQ(list.m_listId, -1);
}

}  // namespace
