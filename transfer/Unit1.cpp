// The uploader's form logic (built in the uploader's own issue).
