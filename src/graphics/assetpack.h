// assetpack.h: loading a pack the game cannot start without, with errors that name the file.
#pragma once

#include <cstdint>
#include <string>

class TPackListTBT;

// Appends the images of fileName to pack. A missing, unreadable or damaged file, or one holding
// fewer than imagesNeeded images, raises EAssetError with a message for the player.
void LoadAssetPack(TPackListTBT& pack, const std::string& fileName, std::int32_t imagesNeeded);
