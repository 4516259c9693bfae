// MapRequests: what the level map is asked to show on its next visit. The end of a game sets them
// (a newly opened level the squirrel icon walks to); the level map takes them.
#pragma once

struct MapRequests {
    static inline int NewUnlockedLevel = -1;  // -1: none
    static inline bool needUpdateMoveSquirrelIcon = false;
};
