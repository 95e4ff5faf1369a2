-- Family Business, the second chapter. Two brothers of a crime family share
-- the prison, and its canteen is where their feud is fought.

local Canteen = {8, 12, 24, 22}
local PhotoX, PhotoY = 30, 12

local function ShowCanteen(duration, wait)
    Game.CamMoveAndZoom(Canteen[1], Canteen[2], Canteen[3], Canteen[4], 1.2, duration, wait)
end

function BeginChapter()
    Game.SetMap("food")
    ShowCanteen(0, false)
    Game.FadeUp(2, true)
    Game.AdviserSay("Varrosk", "food_varrosk_1")
    Game.Polaroid("Fire", "campaign/food/ill_mafia_fire.png", PhotoX, PhotoY, 4, 2)
    Game.AdviserSay("Varrosk", "food_varrosk_2")
    Game.HidePolaroid("Fire")
end

function CutsceneFamily()
    Game.SetMap("food")
    Game.CamMoveToObject("Tamsk", 3, 0.5, true)
    Game.Polaroid("Family", "campaign/food/ill_mafia_cocaine.png", PhotoX, PhotoY, 4, 2)
    Game.AdviserSay("Tamsk", "food_tamsk_1")
    Game.HidePolaroid("Family")
end

function CutsceneFamilyFeud()
    Game.SetMap("food")
    Game.CamMoveToObject("Brisko", 3, 0.5, true)
    Game.Polaroid("Feud", "campaign/food/ill_mafia_fight1.png", PhotoX, PhotoY, 4, 2)
    Game.AdviserSay("Brisko", "food_brisko_1")
    Game.HidePolaroid("Feud")
end
