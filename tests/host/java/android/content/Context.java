package android.content;

/** Stands in for the platform type so the host's signatures resolve; always passed as null. */
public class Context {}
