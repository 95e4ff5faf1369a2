// Refilling a vertex array every frame, as the world renderer does with its
// sprite batches: after the first frame the storage is reused.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "render/vertex_array_opengl.h"

namespace {

void BM_VertexArrayRefill(benchmark::State& state)
{
    const int sprites = static_cast<int>(state.range(0));
    VertexArrayOpenGL array;
    array.SetRenderOptions(VertexArray::kTriangles, true, true, true);
    auto refill = [&] {
        array.Clear();
        for (int i = 0; i < sprites; ++i)
            array.AddSprite(Vector3(static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)),
                            Vector3(1, 0, 0), Vector3(0, 0, 1), 1.0f, 0.0f, 0.0f, 0.25f, 0.25f, White);
        array.Commit();
    };
    refill();  // warm: the storage grows once
    size_t before = CountAllocations();
    for (auto _ : state)
    {
        refill();
        benchmark::DoNotOptimize(array.m_positions);
    }
    state.counters["allocations"] = static_cast<double>(CountAllocations() - before);
    state.SetItemsProcessed(state.iterations() * sprites * 6);
}
BENCHMARK(BM_VertexArrayRefill)->Arg(1000)->Arg(10000);

}  // namespace
