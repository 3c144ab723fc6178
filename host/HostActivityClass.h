#pragma once

// The host activity class whose static methods the bridge calls. Its native methods are
// exported under names that spell the same path (HostEntryPoints.cpp); change both together.
inline constexpr char kHostActivityClass[] = "org/quobalt/zorven/HostActivity";
