#version 110
// Fog-of-war blueprint and roofs from the tileset on unit 0. The blueprint
// is drawn in black vertices: its wall tiles show in blue where the fog
// hides them. Roofs are drawn in white: opaque, but clear around the mouse
// so the player can look inside.
uniform sampler2D baseTexture;
uniform sampler2D vismap;
uniform sampler2D vismapPrevious;
uniform sampler2D observers;
uniform vec2 worldSize;
uniform vec2 mousePos;
uniform float vismapBlend;

varying vec2 worldPos;

const vec3 blueprintInk = vec3(0.35, 0.55, 1.0);
const float roofClearRadius = 3.0;
const float roofOpaqueRadius = 6.0;

void main()
{
    // Cells without a tile carry texture coordinate 0 and show nothing.
    if (max(gl_TexCoord[0].s, gl_TexCoord[0].t) <= 0.0)
        discard;
    vec4 tile = texture2D(baseTexture, gl_TexCoord[0].st);

    if (gl_Color.r > 0.5)
    {
        float away = smoothstep(roofClearRadius, roofOpaqueRadius, distance(worldPos, mousePos));
        gl_FragColor = vec4(tile.rgb, tile.a * away);
        return;
    }

    vec2 cell = worldPos / worldSize;
    float fog = 0.0;
    if (vismapBlend >= 0.0)
    {
        fog = mix(texture2D(vismapPrevious, cell).a, texture2D(vismap, cell).a, vismapBlend);
        fog *= 1.0 - clamp(texture2D(observers, cell).r, 0.0, 1.0);
    }
    float ink = dot(tile.rgb, vec3(0.333));
    gl_FragColor = vec4(blueprintInk * (0.5 + 0.5 * ink), tile.a * fog);
}
