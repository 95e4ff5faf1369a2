#version 110
// World geometry is given in cells: the fragment shaders look the cell up
// in the per-cell light and fog pictures through worldPos.
varying vec2 worldPos;

void main()
{
    worldPos = gl_Vertex.xy;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
