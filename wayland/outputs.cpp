#include "wayland/outputs.h"

#include <algorithm>
#include <cstdio>

#include "wayland/surfaces.h"

namespace {

void onGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void onMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}

void onDone(void* data, wl_output*) {
  OutputRecord& output = *static_cast<OutputRecord*>(data);
  output.described = true;
  coverOutputs(*output.client);
}

void onScale(void* data, wl_output*, int32_t factor) { static_cast<OutputRecord*>(data)->scale = factor; }

void onName(void* data, wl_output*, const char* name) { static_cast<OutputRecord*>(data)->name = name; }

void onDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener = {onGeometry, onMode, onDone, onScale, onName, onDescription};

bool covers(const Client& client, const OutputRecord& output) {
  const std::string& wanted = client.options->outputName;
  return wanted.empty() || output.name == wanted;
}

void releaseOutput(OutputRecord& output) {
  if (output.version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output.output);
  } else {
    wl_output_destroy(output.output);
  }
}

}  // namespace

void addOutput(Client& client, uint32_t globalName, uint32_t version) {
  auto record = std::make_unique<OutputRecord>();
  record->client = &client;
  record->globalName = globalName;
  record->version = std::min(version, 4u);
  record->output = static_cast<wl_output*>(wl_registry_bind(client.registry, globalName, &wl_output_interface,
                                                            record->version));
  // Before version 2 there is no done event: what is known is all there is.
  record->described = record->version < WL_OUTPUT_DONE_SINCE_VERSION;
  wl_output_add_listener(record->output, &outputListener, record.get());
  client.outputs.push_back(std::move(record));
  if (client.outputs.back()->described) coverOutputs(client);
}

void removeOutput(Client& client, uint32_t globalName) {
  auto at = std::find_if(client.outputs.begin(), client.outputs.end(),
                         [globalName](const auto& o) { return o->globalName == globalName; });
  if (at == client.outputs.end()) return;
  OutputRecord* output = at->get();
  if (output->surface != nullptr) destroySurface(client, output->surface);
  forgetOutput(client, output);
  releaseOutput(*output);
  client.outputs.erase(at);
}

void destroyOutputs(Client& client) {
  while (!client.outputs.empty()) removeOutput(client, client.outputs.back()->globalName);
}

void coverOutputs(Client& client) {
  if (!client.globalsKnown || client.options->mode == RunMode::Window || client.options->mode == RunMode::Configure) {
    return;
  }
  for (const auto& output : client.outputs) {
    if (output->described && output->surface == nullptr && !output->refused && covers(client, *output)) {
      output->surface = createOutputSurface(client, *output);
    }
  }
}

void tellOfMissingOutput(Client& client) {
  const std::string& wanted = client.options->outputName;
  if (wanted.empty() || client.missingOutputTold) return;
  std::string names;
  for (const auto& output : client.outputs) {
    if (output->name == wanted) return;
    names += (names.empty() ? "" : ", ") + (output->name.empty() ? std::string("(unnamed)") : output->name);
  }
  client.missingOutputTold = true;
  std::fprintf(stderr, "vorlith-wayland: no output is named %s (the outputs: %s); waiting for it\n", wanted.c_str(),
               names.empty() ? "none" : names.c_str());
}

OutputRecord* outputRecordOf(Client& client, wl_output* output) {
  for (const auto& record : client.outputs) {
    if (record->output == output) return record.get();
  }
  return nullptr;
}
