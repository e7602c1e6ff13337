// A class of the application's own class loader with one native method: a call
// into it is native code running on a thread the Java VM knows, as a phone's
// activity calls into the game.
package org.kestrel.cpp;

public final class NativeEntry {
    private NativeEntry() {}

    public static native void enter();
}
