#pragma once

class Objective;
class World;

// Where an objective's target is marked over the map: the frame in whole
// cells, the width of the glow around it and the kind of label.
struct ObjectiveMarking
{
    enum Label
    {
        // The objective's own text, wrapped across the frame.
        LabelBig,
        // What the objective asks for, small at the centre.
        LabelSmall,
        // The same, running down a frame taller than it is wide.
        LabelSmallVertical
    };

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_glow = 0.0f;
    int m_label = LabelSmall;
};

// False when the target is gone (an object or room no longer there): then
// nothing is marked.
bool MarkObjective(World& world, const Objective& objective, ObjectiveMarking& marking);
