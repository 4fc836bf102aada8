#pragma once

// Held around a save that is retried after a failure the log has had (the
// window's owed profile, at every save until it is written): while one lives
// on a thread, that thread's profile saves leave unsaid what the first try
// said, the failure and the warnings about the file it read.
class ProfileSaveRetry
{
public:
    explicit ProfileSaveRetry(bool retrying);
    ~ProfileSaveRetry();
    ProfileSaveRetry(const ProfileSaveRetry&)            = delete;
    ProfileSaveRetry& operator=(const ProfileSaveRetry&) = delete;

    static bool Active();

private:
    bool retrying;
};
