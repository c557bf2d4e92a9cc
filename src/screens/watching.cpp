// watching.cpp: a recorded round on the battle screen.
#include "screens/watching.h"

#include "battle/manager.h"

TWatch::TWatch(Tmanager& manager, const TReplay& replay, TGameScreen back, bool quitAtEnd)
    : Back(back), QuitAtEnd(quitAtEnd), Manager(manager), Replay(replay), Player(Replay),
      Kept(manager.Links) {
    Scratch.Stats.GameRound = Replay.Start.GameRound;
    if (Kept.Player) {
        Scratch.Name = Kept.Player->Name;
    }
    Manager.Links.Player = &Scratch;
    Manager.Links.RoundWon = nullptr;
    Manager.Links.GameStarted = nullptr;
    Player.Begin(Manager);
}

TWatch::~TWatch() {
    Manager.Links = Kept;
}

void TWatch::Frame(TBT& target) {
    if (Player.BeforeFrame(Manager)) {
        Manager.DrawFrame(target);
        Player.AfterFrame(Manager);
    }
}

void TWatch::Finish() {
    Player.BeforeFrame(Manager);
}
