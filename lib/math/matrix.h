#pragma once

#include <vector>

// A small dense matrix of doubles, row by row; backs Matrix34::Invert.
class Matrix
{
public:
    Matrix() = default;
    Matrix(int rows, int columns);

    void Resize(int rows, int columns);
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }

    double& operator()(int row, int column) { return m_elements[row * m_columns + column]; }
    double operator()(int row, int column) const { return m_elements[row * m_columns + column]; }

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<double> m_elements;
};

// Writes the inverse of the square matrix a into result and returns the
// determinant of a. The caller inverts only invertible matrices.
double inv(Matrix a, Matrix& result);

// Inverts a row-major square matrix from source into destination.
void InvertMatrix(const double* source, double* destination, int rows, int columns);
