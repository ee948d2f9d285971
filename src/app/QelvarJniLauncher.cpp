// A Java host starts the game through com/kestrin/game/QelvarLauncher: the native runs an
// automation script headless inside the library, on the calling Java thread, and returns its
// exit code. The class is optional on the host side, so the JVM finds this native by its
// exported name rather than through JNI_OnLoad's registration.
#include <jni.h>

#include <string>

#include "app/QelvarEntry.h"
#include "host/JniHost.h"

extern "C" {
QELVAR_API JNIEXPORT jint JNICALL Java_com_kestrin_game_QelvarLauncher_nativeRunScript(JNIEnv* env, jclass,
                                                                                       jstring dataDir, jstring script);
}

jint Java_com_kestrin_game_QelvarLauncher_nativeRunScript(JNIEnv* env, jclass, jstring dataDir, jstring script) {
    std::string data = host::fromJavaString(env, dataDir).value_or("");
    std::string path = host::fromJavaString(env, script).value_or("");
    return qelvar_run_script(data.c_str(), path.c_str());
}
