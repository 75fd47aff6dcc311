// The CDN storage uploader: puts one local file into the storage zone's folder "flickvane-assets".
#pragma once

#include <memory>
#include <string>

#include "cms/content/TrackedRoutine.h"
#include "platform/engine/Scene.h"
#include "platform/tasks/Task.h"

class CdnUploader : public Platform::Behaviour {
public:
    // PUTs the bytes of the file at `path` to the storage host (setting FLICKVANE_CDN_STORAGE_HOST) under
    // "/flickvane-assets/" + `uploadedFileName`, with the access key from the environment variable
    // FLICKVANE_CDN_ACCESS_KEY, and writes the reply text as one line to standard output. The name's "/"
    // separate folders; each segment is percent-encoded, and "." or ".." is refused before anything is sent.
    // The blocking transfer runs on a pool thread; a call from the main thread continues there.
    // Fails with the file error before sending when the file cannot be opened, with MissingSecretError without
    // the key, and with the web request's error for no answer or an error status (nothing is written then).
    static Platform::Task<> UploadFileAsync(std::string path, std::string uploadedFileName);

    // The start sequence: a fixed test upload.
    std::shared_ptr<Flickvane::CMS::RoutineState> startRoutine;

protected:
    void Start() override;
};
