/*
 * A dense row-major matrix of doubles and a general inverse. inv eliminates below the diagonal of
 * its own copy of the input while applying the same row steps to an identity matrix, then
 * back-substitutes one column at a time. InvertMatrix copies a flat row-major array into a Matrix,
 * runs inv and copies the inverse back, dropping the determinant.
 */
#include "math/matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "debug/debug_utils.h"

Matrix::Matrix(int rows, int columns)
{
    Resize(rows, columns);
}

void Matrix::Resize(int rows, int columns)
{
    AppAssert(rows >= 0 && columns >= 0);
    m_rows = rows;
    m_columns = columns;
    // assign zeroes every element, so resizing discards old contents. The product is formed in
    // size_t, not int.
    m_elements.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0.0);
}

// Gaussian elimination with scaled partial pivoting. The rows are never
// moved: index[i] names the row that holds pivot i.
double inv(Matrix a, Matrix& result)
{
    AppAssert(a.Rows() == a.Columns());
    const int n = a.Rows();

    Matrix rhs(n, n);
    std::vector<int> index(n);
    std::vector<double> scale(n);
    for (int i = 0; i < n; ++i)
    {
        rhs(i, i) = 1.0;
        index[i] = i;
        scale[i] = 0.0;
        // Each row's largest absolute entry; pivots are compared relative to it so a row of large
        // numbers does not win by scale alone.
        for (int j = 0; j < n; ++j)
            scale[i] = std::max(scale[i], std::fabs(a(i, j)));
    }

    double sign = 1.0;
    for (int k = 0; k < n - 1; ++k)
    {
        int best = k;
        // Starting below any ratio makes the first candidate win unless a later one is strictly
        // larger.
        double bestRatio = -1.0;
        for (int i = k; i < n; ++i)
        {
            const double ratio = std::fabs(a(index[i], k)) / scale[index[i]];
            if (ratio > bestRatio)
            {
                bestRatio = ratio;
                best = i;
            }
        }
        if (best != k)
        {
            std::swap(index[k], index[best]);
            // Each swap of pivot order flips the determinant's sign.
            sign = -sign;
        }

        const int pivot = index[k];
        for (int i = k + 1; i < n; ++i)
        {
            const int row = index[i];
            const double z = a(row, k) / a(pivot, k);
            // The multiplier goes into the slot it eliminated; back substitution reads only
            // columns right of the pivot, so the slot is free.
            a(row, k) = z;
            for (int j = k + 1; j < n; ++j)
                a(row, j) -= z * a(pivot, j);
            for (int j = 0; j < n; ++j)
                rhs(row, j) -= z * rhs(pivot, j);
        }
    }

    // The product of the pivots, signed by the permutation.
    double determinant = sign;
    for (int i = 0; i < n; ++i)
        determinant *= a(index[i], i);

    result.Resize(n, n);
    for (int column = 0; column < n; ++column)
    {
        for (int i = n - 1; i >= 0; --i)
        {
            // Unknown i is solved from the row holding pivot i, so result comes out in natural row
            // order with no unpermuting.
            const int row = index[i];
            double x = rhs(row, column);
            for (int j = i + 1; j < n; ++j)
                x -= a(row, j) * result(j, column);
            result(i, column) = x / a(row, i);
        }
    }
    return determinant;
}

void InvertMatrix(const double* source, double* destination, int rows, int columns)
{
    Matrix a(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            a(i, j) = source[i * columns + j];

    Matrix inverse;
    inv(std::move(a), inverse);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            destination[i * columns + j] = inverse(i, j);
}
