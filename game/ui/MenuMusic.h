#pragma once
// The menus' music: the main menu and the maps and hubs it leads to start
// "music_main_menu" of the interface sounds, looped, unless it already
// plays, and say so in the log.

void startMenuMusic();
