#pragma once

#include <memory>
#include <string>
#include <vector>

class Directory;
class Objective;

// Grants: objectives that pay.
class GrantSystem
{
public:
    GrantSystem();
    ~GrantSystem();
    GrantSystem(const GrantSystem&) = delete;
    GrantSystem& operator=(const GrantSystem&) = delete;

    void Initialise();
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Takes ownership of an offered grant's objective.
    void RegisterGrant(Objective* objective);
    // A top-level objective of that name was completed.
    void NotifyCompleted(const std::string& name);

private:
    std::vector<std::unique_ptr<Objective>> m_offered;
};
