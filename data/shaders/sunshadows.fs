#version 110
// Sun shadows: the picture of the shadow casters, swept along the light
// vector, laid over the ground as a soft dark.
uniform sampler2D shadowcasters;
uniform vec2 worldviewsize;
uniform vec2 pixelsize;
uniform vec2 lightvector;

const int steps = 12;
const float strength = 0.35;

void main()
{
    vec2 screen = gl_FragCoord.xy * pixelsize;
    // World y runs down the screen, texture v up it.
    vec2 reach = vec2(lightvector.x, -lightvector.y) / worldviewsize;
    float shade = 0.0;
    for (int i = 1; i <= steps; ++i)
    {
        float along = float(i) / float(steps);
        shade = max(shade, texture2D(shadowcasters, screen - reach * along).a);
    }
    // A caster shades no ground under itself.
    shade *= 1.0 - texture2D(shadowcasters, screen).a;
    gl_FragColor = vec4(0.0, 0.0, 0.0, shade * strength);
}
