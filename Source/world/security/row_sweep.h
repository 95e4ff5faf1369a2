#pragma once

// The order in which the security maps refresh their cells a few rows at a
// time: down the rows and back up, each row the other way along from the one
// before, so that values travel every way across the grid. The first row of
// a fresh sweep runs right to left.
class RowSweep
{
public:
    void Restart()
    {
        m_row = -1;
        m_rowDirection = 1;
        m_columnDirection = 1;
    }

    // The next `rows` rows of a width x height grid, visit(x, y) for each
    // cell in sweep order.
    template <class Visit>
    void Advance(int width, int height, int rows, Visit visit)
    {
        if ((m_row < 0 && m_rowDirection == -1) || (m_row > height && m_rowDirection == 1))
            Restart();
        for (int i = 0; i < rows; ++i)
        {
            m_row += m_rowDirection;
            if (m_row == height - 1)
                m_rowDirection = -1;
            if (m_row == 0)
                m_rowDirection = 1;
            const bool leftToRight = m_columnDirection <= 0;
            m_columnDirection = leftToRight ? 1 : -1;
            // A map one row high runs off its end before it turns.
            if (m_row < 0 || m_row >= height)
                continue;
            if (leftToRight)
            {
                for (int x = 0; x < width; ++x)
                    visit(x, m_row);
            }
            else
            {
                for (int x = width - 1; x >= 0; --x)
                    visit(x, m_row);
            }
        }
    }

private:
    int m_row = -1;
    int m_rowDirection = 1;
    int m_columnDirection = 1;
};
