// The gateway client's window part: notifications as posted window messages and the parameter
// dialog as a real window. The client itself needs no display; a program with windows switches
// this on once, before it opens a channel or asks for the dialog.
#pragma once

namespace gateway {

// Makes the posted messages the default notification sink and the parameter window the
// default answer of GClientParameterDialog. Sinks and handlers a program installs still come
// first. Idempotent.
void UseWindowLayer();

} // namespace gateway
