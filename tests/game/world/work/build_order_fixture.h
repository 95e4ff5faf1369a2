#pragma once

#include <string>
#include <vector>

#include "construction_fixture.h"

// Committed build orders carried out: the jobs they queue, what they pay
// and the work done at once as if workmen had done it.
class BuildOrderFixture : public ConstructionFixture
{
protected:
    static constexpr int kBuilding = MaterialLibrary::MaterialBuilding;
    static constexpr int kFloor = MaterialLibrary::MaterialConcreteFloor;
    static constexpr int kBrickWall = MaterialLibrary::MaterialBrickWall;
    static constexpr int kConstruct = WorkQueueItem::TypeConstruct;
    static constexpr int kInstall = WorkQueueItem::TypeInstallObject;

    // The pending proposal committed; the job made of it, or null.
    ConstructionJob* CommitProposal()
    {
        const int before = Construction().m_jobs.Size();
        Construction().Commit();
        const LList<ConstructionJob*>& jobs = Construction().m_jobs;
        return jobs.Size() > before ? jobs[jobs.Size() - 1] : nullptr;
    }

    // Whether the job is still in the list; a finished one is deleted.
    bool IsAlive(const ConstructionJob* job) const
    {
        const LList<ConstructionJob*>& jobs = m_world->m_constructionSystem->m_jobs;
        for (int i = 0; i < jobs.Size(); ++i)
        {
            if (jobs[i] == job)
                return true;
        }
        return false;
    }

    // Every queued Construct job done at once.
    void BuildQueued()
    {
        std::vector<int> ids;
        for (int i = 0; i < Queue().Size(); ++i)
        {
            if (Queue().GetJob(i)->m_type == WorkQueueItem::TypeConstruct)
                ids.push_back(Queue().GetJob(i)->m_id);
        }
        for (int id : ids)
            Queue().NotifyFinished(id);
    }

    // The material of the Construct job queued at the cell, or -1.
    int QueuedMaterial(int x, int y)
    {
        const WorkQueueItem* job = Queue().LookupJob(x, y, WorkQueueItem::TypeConstruct, -1);
        return job ? job->m_matType : -1;
    }

    // Payments booked under the label for the amount.
    int Payments(const std::string& label, int amount) const
    {
        int count = 0;
        for (const FinanceTransaction& t : m_world->m_financeSystem->m_recent)
            count += t.m_label == label && t.m_amount == amount;
        return count;
    }

    int Material(int x, int y) { return m_world->GetCell(x, y)->m_material; }
    bool Indoor(int x, int y) { return m_world->GetCell(x, y)->m_indoor; }
};
