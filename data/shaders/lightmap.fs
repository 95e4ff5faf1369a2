#version 110
// Lit world: the vertex colour and texture, multiplied by the cell's light,
// darkened where the fog of war hides the ground unless a camera sees it.
uniform sampler2D baseTexture;
uniform sampler2D lightmap;
uniform sampler2D observers;
uniform sampler2D vismap;
uniform sampler2D vismapPrevious;
uniform vec2 worldSize;
uniform int blackAndWhite;
uniform int noTexture;
uniform float alpha;
uniform float vismapBlend;

varying vec2 worldPos;

// How dark fully fogged ground gets.
const float fogDarkness = 0.65;

void main()
{
    vec4 base = gl_Color;
    if (noTexture == 0)
        base *= texture2D(baseTexture, gl_TexCoord[0].st);

    vec2 cell = worldPos / worldSize;
    vec3 colour = base.rgb * texture2D(lightmap, cell).rgb;

    // A negative blend says the world has no fog of war.
    if (vismapBlend >= 0.0)
    {
        float fog = mix(texture2D(vismapPrevious, cell).a, texture2D(vismap, cell).a, vismapBlend);
        fog *= 1.0 - clamp(texture2D(observers, cell).r, 0.0, 1.0);
        colour *= 1.0 - fogDarkness * fog;
    }

    if (blackAndWhite != 0)
        colour = vec3(dot(colour, vec3(0.299, 0.587, 0.114)));

    gl_FragColor = vec4(colour, base.a * alpha);
}
