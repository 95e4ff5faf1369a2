#version 110
// Sun shadows: the picture of the shadow casters, dark on white, swept
// along the light vector and laid over the ground in the quad's colour.
uniform sampler2D shadowcasters;
uniform vec2 lightvector;

varying vec2 worldPos;

const int steps = 16;

float Caster(vec2 at)
{
    return 1.0 - texture2D(shadowcasters, at).r;
}

void main()
{
    vec2 at = gl_TexCoord[0].st;
    // Picture units a cell, from how both change across the pixel; the
    // picture's rows run up the screen, the world's down.
    vec2 perCell = vec2(dFdx(at.s) / dFdx(worldPos.x), dFdy(at.t) / dFdy(worldPos.y));
    vec2 reach = lightvector * perCell;
    float shade = 0.0;
    for (int i = 1; i <= steps; ++i)
        shade = max(shade, Caster(at - reach * (float(i) / float(steps))));
    // A caster shades no ground under itself.
    shade *= 1.0 - Caster(at);
    gl_FragColor = vec4(0.0, 0.0, 0.0, shade * gl_Color.a);
}
