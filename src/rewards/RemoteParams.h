#pragma once
// Starts the remote parameters at application start: the fetch goes through the engine's HTTP
// client (answers arrive at the start of a frame), pictures written again are dropped from the
// texture cache, and the day is compared every two seconds on the frame loop.
namespace ns_common {

void startRemoteParams();

}  // namespace ns_common
