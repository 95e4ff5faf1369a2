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

-- A brother speaks beside his photograph.
local function BrotherScene(brother, photo, picture, line)
    Game.SetMap("food")
    Game.CamMoveToObject(brother, 3, 0.5, true)
    Game.Polaroid(photo, picture, PhotoX, PhotoY, 4, 2)
    Game.AdviserSay(brother, line)
    Game.HidePolaroid(photo)
end

function CutsceneFamily()
    BrotherScene("Tamsk", "Family", "campaign/food/ill_mafia_cocaine.png", "food_tamsk_1")
end

function CutsceneFamilyFeud()
    BrotherScene("Brisko", "Feud", "campaign/food/ill_mafia_fight1.png", "food_brisko_1")
end
