-- The grants every prison is offered. Each grant pays an advance when the
-- player accepts it and the rest when all its parts are done; a part with
-- a payment of its own pays it when it is done.

-- One part of a grant with its own payment; its requirement is set after it.
local function Part(grant, name, payment)
    Objective.CreateGrant(name, 0, payment)
    Objective.SetParent(grant)
end

function CreateGrants()
    -- A first block of cells with a holding cell and guards to run it.
    Objective.CreateGrant("BasicDetention", 5000, 10000)
    Part("BasicDetention", "BasicDetentionCells", 2000)
    Objective.RequireRoomsAvailable("Cell", 6)
    Part("BasicDetention", "BasicDetentionHoldingCell", 0)
    Objective.RequireRoomsAvailable("HoldingCell", 1)
    Part("BasicDetention", "BasicDetentionGuards", 0)
    Objective.RequireObjects("Guard", 4)

    -- Meals cooked on site and eaten together.
    Objective.CreateGrant("FeedThePrisoners", 3000, 6000)
    Part("FeedThePrisoners", "FeedThePrisonersKitchen", 1000)
    Objective.RequireRoom("Kitchen", true)
    Part("FeedThePrisoners", "FeedThePrisonersCanteen", 1000)
    Objective.RequireRoom("Canteen", true)
    Part("FeedThePrisoners", "FeedThePrisonersCooks", 0)
    Objective.RequireObjects("Cook", 2)

    -- Power and water of the prison's own.
    Objective.CreateGrant("Utilities", 2000, 5000)
    Part("Utilities", "UtilitiesPower", 1500)
    Objective.RequireObjects("PowerStation", 1)
    Part("Utilities", "UtilitiesWater", 1500)
    Objective.RequireObjects("WaterPumpStation", 1)
end
