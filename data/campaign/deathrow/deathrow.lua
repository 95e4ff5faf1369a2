-- Death Row, the first chapter. The warden calls the player in to build a
-- place for the execution of Orvel, a man condemned for murder.

function BeginChapter()
    Game.FadeToBlack(0, false)
    Game.Pause(1)
    Game.FadeUp(3, true)
    Game.AdviserSay("Warden", "deathrow_warden_1")
    Game.AdviserSay("Warden", "deathrow_warden_2")
    Game.AdviserSay("Warden", "deathrow_warden_3")
end
